/*
 * Owns SQLite's handles and sends the failures of open, exec, prepare and step through fail, which
 * throws. A statement is used as bind, step, then column reads, and resets itself when it is bound
 * again. It keeps a reference to its connection object, which therefore has to outlive it.
 */
#include "history/sqlite_connection.h"

namespace qtf {

SqliteConnection SqliteConnection::open(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  // SQLite usually hands out a handle even when opening fails; owning it before the check gets it
  // closed on the throw and lets fail read its message.
  SqliteConnection connection(db);
  if (code != SQLITE_OK) connection.fail(code, "open " + path);
  // Later codes carry detail in their upper bits, which SqliteError::code masks off: 266 & 0xff is
  // 10, SQLITE_IOERR.
  sqlite3_extended_result_codes(db, 1);
  return connection;
}

SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept {
  if (this != &other) {
    // Accepts null, and puts off the real close while statements are still unfinalized.
    sqlite3_close_v2(db_);
    db_ = other.db_;
    other.db_ = nullptr;
  }
  return *this;
}

SqliteConnection::~SqliteConnection() { sqlite3_close_v2(db_); }

void SqliteConnection::execute(const char* sql) const {
  const int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) fail(code, sql);
}

void SqliteConnection::fail(int code, std::string_view doing) const {
  const char* words = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
  throw SqliteError(code, std::string(doing.substr(0, 60)) + ": " + words);
}

SqliteStatement::SqliteStatement(const SqliteConnection& db, const char* sql) : db_(db) {
  const int code = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
  if (code != SQLITE_OK) db.fail(code, sql);
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

void SqliteStatement::reset_once() {
  // SQLite refuses a bind on a statement that was stepped and not reset. Resetting keeps the bound
  // values, so a parameter that is not bound again holds its last one.
  if (!stepped_) return;
  sqlite3_reset(statement_);
  stepped_ = false;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
  reset_once();
  sqlite3_bind_int64(statement_, index, value);
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, double value) {
  reset_once();
  sqlite3_bind_double(statement_, index, value);
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text) {
  reset_once();
  // SQLITE_TRANSIENT has SQLite copy the text, so the caller's buffer may go away before the step.
  sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}

bool SqliteStatement::step() {
  stepped_ = true;
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  sqlite3_reset(statement_);
  db_.fail(code, sqlite3_sql(statement_));
}

void SqliteStatement::run() {
  reset_once();
  step();
  // Ends the statement now and not at its next bind, so it does not stay active in between.
  reset_once();
}

std::int64_t SqliteStatement::column_int64(int index) const { return sqlite3_column_int64(statement_, index); }

double SqliteStatement::column_double(int index) const { return sqlite3_column_double(statement_, index); }

std::string SqliteStatement::column_text(int index) const {
  // The text is fetched before its byte count, since fetching may convert the value and change its
  // length. A NULL column reads as an empty string.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, index))) : std::string();
}

}  // namespace qtf
