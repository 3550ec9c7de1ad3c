// The lasting record of the tasks hosting took: one UTF-8 line per task, fields
// separated by tabs, appended whole or not at all.
//
//   2026-12-16T17:40:03+0800<TAB>17<TAB>12.00<TAB>3.50<TAB>buyer-b
//
//   record_taken_task(taken_record_path(user), task, std::time(nullptr));
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "tasks/grab/taken_task.h"

namespace qtf {

// Local time (ISO 8601 with the UTC offset), task id, price, reward, buyer label and
// a newline; tabs and line breaks inside a field become spaces.
std::string taken_record_line(const TakenTask& task, std::time_t when);

// Appends line with one write; a short write is cut back off and the data synced, so
// the file only ever holds whole lines. False when the line is not in the file.
bool append_whole_line(const std::string& path, std::string_view line);

// Appends the task's line at path, creating its folders; false when that failed.
bool record_taken_task(const std::string& path, const TakenTask& task, std::time_t when);

}  // namespace qtf
