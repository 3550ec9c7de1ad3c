// A thin hold on SQLite for the history: a connection and its prepared statements that
// close themselves, and failures as exceptions that keep SQLite's code and words.
//
//   SqliteConnection db = SqliteConnection::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
//   SqliteStatement count(db, "SELECT count(*) FROM ticks WHERE at >= ?");
//   count.bind(1, since);
//   if (count.step()) total = count.column_int64(0);
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qtf {

class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  // SQLite's primary result code, e.g. SQLITE_CORRUPT or SQLITE_FULL.
  int code() const { return code_ & 0xff; }
  // The file is not a database, or a damaged one: moving it aside is the way on.
  bool damaged() const { return code() == SQLITE_CORRUPT || code() == SQLITE_NOTADB; }

 private:
  int code_;
};

class SqliteConnection {
 public:
  // Throws SqliteError when the file cannot be opened as flags ask.
  static SqliteConnection open(const std::string& path, int flags);
  SqliteConnection() = default;
  SqliteConnection(SqliteConnection&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
  SqliteConnection& operator=(SqliteConnection&& other) noexcept;
  ~SqliteConnection();

  explicit operator bool() const { return db_ != nullptr; }
  sqlite3* get() const { return db_; }
  // Runs statements that return no rows, such as a schema.
  void execute(const char* sql) const;
  // Throws the connection's last error, with what was being done.
  [[noreturn]] void fail(int code, std::string_view doing) const;

 private:
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  sqlite3* db_ = nullptr;
};

class SqliteStatement {
 public:
  SqliteStatement(const SqliteConnection& db, const char* sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Parameters count from 1; the statement is reset before the first bind after a step.
  SqliteStatement& bind(int index, std::int64_t value);
  SqliteStatement& bind(int index, double value);
  SqliteStatement& bind(int index, std::string_view text);
  // True while a row is there to read; throws on failure.
  bool step();
  // step() for a statement that returns no row.
  void run();

  std::int64_t column_int64(int index) const;
  double column_double(int index) const;
  std::string column_text(int index) const;

 private:
  void reset_once();
  const SqliteConnection& db_;
  sqlite3_stmt* statement_ = nullptr;
  bool stepped_ = false;
};

}  // namespace qtf
