// Days of the local calendar as the history counts them: a day is its local date
// "YYYY-MM-DD", which also sorts as text, and a week starts on Monday. Every function
// follows the time zone in force (TZ), daylight saving included: a day is 23, 24 or 25
// hours long.
//
//   local_day(at) == "2026-03-29";   local_day_start(at) <= at < next_local_day_start(at)
#pragma once

#include <ctime>
#include <string>

namespace qtf {

std::string local_day(std::time_t at);
// The first second of at's local day, and of the day after it.
std::time_t local_day_start(std::time_t at);
std::time_t next_local_day_start(std::time_t at);
// The first second of the local day `days` days before (or after, when negative) at's day.
std::time_t local_day_start_before(std::time_t at, int days);
// The first second of the Monday that starts at's week.
std::time_t week_start(std::time_t at);
// The first second of the local day named "YYYY-MM-DD"; -1 when date names none.
std::time_t local_day_start_of(const std::string& date);
// 0 to 23.
int local_hour(std::time_t at);
// Local time as ISO 8601 with its UTC offset: "2026-03-29T02:30:00+0200".
std::string local_time_iso(std::time_t at);
// Local time as spreadsheets take it for one: "2026-03-29 02:30:00".
std::string local_time_text(std::time_t at);

}  // namespace qtf
