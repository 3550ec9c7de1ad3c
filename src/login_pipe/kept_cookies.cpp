#include "login_pipe/kept_cookies.h"

#include <sqlite3.h>

#include <cstdint>

namespace qtf {
namespace {

// The file counts time in microseconds since 1601-01-01 UTC.
constexpr std::int64_t kUnixEpochInFileMs = 11644473600000;

Text column_text(sqlite3_stmt* row, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  return text ? Text(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column))) : Text();
}

}  // namespace

CookieMirror read_kept_cookies(const std::string& cookie_file) {
  CookieMirror kept;
  sqlite3* db = nullptr;
  // Read only: the file is the engine's, and a journal left beside it is its to replay.
  if (sqlite3_open_v2(cookie_file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return kept;
  }
  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT host_key, name, value, path, expires_utc, is_secure, is_httponly FROM cookies "
                         "WHERE value <> '' ORDER BY creation_utc",
                         -1, &rows, nullptr) == SQLITE_OK) {
    while (sqlite3_step(rows) == SQLITE_ROW) {
      BrowserCookie cookie{.name = column_text(rows, 1),
                           .value = column_text(rows, 2),
                           .domain = column_text(rows, 0),
                           .path = column_text(rows, 3),
                           .secure = sqlite3_column_int(rows, 5) != 0,
                           .http_only = sqlite3_column_int(rows, 6) != 0};
      if (const std::int64_t expires = sqlite3_column_int64(rows, 4); expires > 0)
        cookie.expires_ms = expires / 1000 - kUnixEpochInFileMs;
      kept.cookie_added(std::move(cookie));
    }
  }
  sqlite3_finalize(rows);
  sqlite3_close(db);
  return kept;
}

}  // namespace qtf
