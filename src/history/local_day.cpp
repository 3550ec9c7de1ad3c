#include "history/local_day.h"

#include <cstdio>

namespace qtf {
namespace {

std::tm local_tm(std::time_t at) {
  std::tm local{};
  ::localtime_r(&at, &local);
  return local;
}

// Midnight of at's day moved by days, as mktime finds it: a day that starts in a clock
// change starts at its first existing second.
std::time_t midnight(std::time_t at, int days) {
  std::tm local = local_tm(at);
  // The day may leave its month, as mktime carries it over: day 1 moved by -1 becomes day 0, the
  // last day of the month before.
  local.tm_mday += days;
  local.tm_hour = local.tm_min = local.tm_sec = 0;
  // Makes mktime work out daylight saving for that midnight; at's own flag could be wrong there.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

std::string formatted(std::time_t at, const char* format) {
  const std::tm local = local_tm(at);
  char text[40];
  return std::string(text, std::strftime(text, sizeof text, format, &local));
}

}  // namespace

std::string local_day(std::time_t at) { return formatted(at, "%Y-%m-%d"); }

std::time_t local_day_start(std::time_t at) { return midnight(at, 0); }

std::time_t next_local_day_start(std::time_t at) { return midnight(at, 1); }

std::time_t local_day_start_before(std::time_t at, int days) { return midnight(at, -days); }

std::time_t week_start(std::time_t at) {
  // tm_wday counts from Sunday as 0, so Monday gives 0 and Sunday (0 + 6) % 7 = 6.
  const int days_since_monday = (local_tm(at).tm_wday + 6) % 7;
  return midnight(at, -days_since_monday);
}

std::time_t local_day_start_of(const std::string& date) {
  std::tm local{};
  char end = 0;
  if (std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &local.tm_year, &local.tm_mon, &local.tm_mday, &end) != 3) return -1;
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

int local_hour(std::time_t at) { return local_tm(at).tm_hour; }

std::string local_time_iso(std::time_t at) { return formatted(at, "%Y-%m-%dT%H:%M:%S%z"); }

std::string local_time_text(std::time_t at) { return formatted(at, "%Y-%m-%d %H:%M:%S"); }

}  // namespace qtf
