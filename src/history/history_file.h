// The history's database file: opened for writing (made with its folder when missing,
// mode 0600, write-ahead log so that a crash or a power cut mid-write keeps every earlier
// row), or for reading beside the writer. A file that is no database, or a damaged one,
// is moved aside and a new one started.
//
//   OpenedHistory opened = open_history_for_writing(path, std::time(nullptr));
//   if (!opened.moved_aside_to.empty()) tell("moved to " + opened.moved_aside_to);
//   SqliteConnection reader = open_history_for_reading(path);
#pragma once

#include <ctime>
#include <string>

#include "history/sqlite_connection.h"

namespace qtf {

struct OpenedHistory {
  SqliteConnection db;
  std::string moved_aside_to;  // where a file that could not be used went; empty when none did
};

// Throws SqliteError when no database can be had at path, not even a new one.
OpenedHistory open_history_for_writing(const std::string& path, std::time_t now);

// Moves the file at path aside, beside it, with its log files, named for now; returns the
// new name, empty when it could not be moved.
std::string move_history_aside(const std::string& path, std::time_t now);

// A connection that only reads; an empty one when there is no file at path. Throws
// SqliteError for a file that is not a readable history.
SqliteConnection open_history_for_reading(const std::string& path);

}  // namespace qtf
