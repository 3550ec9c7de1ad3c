#include "history/history_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace qtf {
namespace {

// The tables; user_version says which shape a file has.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS tasks(
  task_id TEXT PRIMARY KEY, first_seen_at INTEGER NOT NULL, price TEXT NOT NULL, reward TEXT NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS tasks_by_first_seen ON tasks(first_seen_at);
CREATE TABLE IF NOT EXISTS day_tasks(
  day TEXT NOT NULL, task_id TEXT NOT NULL,
  passed INTEGER NOT NULL, tried INTEGER NOT NULL, lost INTEGER NOT NULL, taken INTEGER NOT NULL,
  reward REAL NOT NULL,
  PRIMARY KEY(day, task_id)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS tries(
  id INTEGER PRIMARY KEY, task_id TEXT NOT NULL, first_at INTEGER NOT NULL, last_at INTEGER NOT NULL,
  times INTEGER NOT NULL, outcome TEXT NOT NULL, detail TEXT NOT NULL, price TEXT NOT NULL, reward TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS tries_by_last_at ON tries(last_at);
CREATE TABLE IF NOT EXISTS ticks(
  at INTEGER NOT NULL, duration_ms INTEGER NOT NULL, rows_read INTEGER NOT NULL, tried INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS ticks_by_at ON ticks(at);
CREATE TABLE IF NOT EXISTS tick_hours(
  hour_at INTEGER PRIMARY KEY, ticks INTEGER NOT NULL, total_ms INTEGER NOT NULL, longest_ms INTEGER NOT NULL,
  rows_read INTEGER NOT NULL, tried INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS hosting_runs(
  id INTEGER PRIMARY KEY, started_at INTEGER NOT NULL, ended_at INTEGER NOT NULL, period_ms INTEGER NOT NULL,
  stop_reason TEXT
);
CREATE INDEX IF NOT EXISTS hosting_runs_by_ended_at ON hosting_runs(ended_at);
PRAGMA user_version = 1;
)sql";

// The file is made by hand first, so that it is the owner's alone from its first byte.
void make_private_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  ::chmod(path.c_str(), 0600);
}

// Opens path as the history, its tables made; throws SqliteError, damaged() for a file
// that is not a sound database.
SqliteConnection open_writable(const std::string& path) {
  std::error_code ignored;  // a folder that cannot be made fails the open below
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  make_private_file(path);
  SqliteConnection db =
      SqliteConnection::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX);
  sqlite3_busy_timeout(db.get(), 2000);
  // The first read of the file: a file that is no database fails here.
  db.execute("PRAGMA journal_mode = WAL");
  // With the write-ahead log, NORMAL loses at most the last commits at a power cut, and
  // never the database.
  db.execute("PRAGMA synchronous = NORMAL");
  {
    SqliteStatement check(db, "PRAGMA quick_check(1)");
    if (!check.step() || check.column_text(0) != "ok") throw SqliteError(SQLITE_CORRUPT, "quick_check: damaged");
  }
  db.execute(kSchema);
  return db;
}

}  // namespace

std::string move_history_aside(const std::string& path, std::time_t now) {
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  const std::string aside =
      path + ".damaged-" + std::string(stamp, std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local));
  if (::rename(path.c_str(), aside.c_str()) != 0) return {};
  for (const char* log : {"-wal", "-shm"}) ::rename((path + log).c_str(), (aside + log).c_str());
  return aside;
}

OpenedHistory open_history_for_writing(const std::string& path, std::time_t now) {
  try {
    return {open_writable(path), {}};
  } catch (const SqliteError& error) {
    // A file of ours that will not open at all is as lost as a damaged one.
    const bool unopenable = error.code() == SQLITE_CANTOPEN && ::access(path.c_str(), F_OK) == 0;
    if (!error.damaged() && !unopenable) throw;
  }
  std::string aside = move_history_aside(path, now);
  if (aside.empty()) throw SqliteError(SQLITE_CANTOPEN, "the damaged history could not be moved aside: " + path);
  return {open_writable(path), std::move(aside)};
}

SqliteConnection open_history_for_reading(const std::string& path) {
  if (::access(path.c_str(), F_OK) != 0) return {};
  SqliteConnection db = SqliteConnection::open(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX);
  sqlite3_busy_timeout(db.get(), 2000);
  db.execute("SELECT count(*) FROM day_tasks WHERE 0");
  return db;
}

}  // namespace qtf
