// A wall time of the local time zone in force (TZ), as seconds since the epoch, for tests
// that script a day in local time; a time that a clock change skips comes out an hour on.
// The same of a wall time in UTC, whatever zone is in force.
//
//   ScopedEnvironment zone("TZ", kBerlin);
//   std::time_t sunday_noon = local_wall_time(2026, 3, 29, 12, 0, 0);
//   sunday_noon == utc_wall_time(2026, 3, 29, 10, 0);
#pragma once

#include <ctime>

namespace qtf {

// Central European time with its summer time, the rule Europe/Berlin keeps, written out so
// that no time zone database is needed: the clocks go forward on the last Sunday of March
// at 02:00 (2024-03-31, 2026-03-29) and back on the last Sunday of October at 03:00.
inline constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

namespace wall_time_detail {

inline std::tm fields(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

}  // namespace wall_time_detail

inline std::time_t local_wall_time(int year, int month, int day, int hour, int minute, int second) {
  std::tm t = wall_time_detail::fields(year, month, day, hour, minute, second);
  t.tm_isdst = -1;
  return std::mktime(&t);
}

inline std::time_t utc_wall_time(int year, int month, int day, int hour, int minute, int second = 0) {
  std::tm t = wall_time_detail::fields(year, month, day, hour, minute, second);
  return ::timegm(&t);
}

}  // namespace qtf
