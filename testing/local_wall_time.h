// A wall time of the local time zone in force (TZ), as seconds since the epoch, for tests
// that script a day in local time; a time that a clock change skips comes out an hour on.
//
//   ScopedEnvironment zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
//   std::time_t sunday_noon = local_wall_time(2026, 3, 29, 12, 0, 0);
#pragma once

#include <ctime>

namespace qtf {

inline std::time_t local_wall_time(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

}  // namespace qtf
