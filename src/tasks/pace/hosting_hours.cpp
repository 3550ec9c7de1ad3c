#include "tasks/pace/hosting_hours.h"

#include <cstdio>

namespace qtf {
namespace {

constexpr int kMinutesADay = 24 * 60;
// Two days and the longest shift of local time: every turn of hours that has any is within.
constexpr int kMinutesSearched = 2 * kMinutesADay + 120;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int local_minute_of_day(std::time_t at) {
  std::tm local{};
  localtime_r(&at, &local);
  return local.tm_hour * 60 + local.tm_min;
}

}  // namespace

std::optional<int> clock_minutes(std::string_view hh_mm) {
  const std::size_t colon = hh_mm.find(':');
  if (colon == std::string_view::npos || colon < 1 || colon > 2 || hh_mm.size() != colon + 3) return std::nullopt;
  for (std::size_t i = 0; i < hh_mm.size(); ++i) {
    if (i != colon && !is_digit(hh_mm[i])) return std::nullopt;
  }
  const int hours = colon == 1 ? hh_mm[0] - '0' : (hh_mm[0] - '0') * 10 + (hh_mm[1] - '0');
  const int minutes = (hh_mm[colon + 1] - '0') * 10 + (hh_mm[colon + 2] - '0');
  if (hours > 23 || minutes > 59) return std::nullopt;
  return hours * 60 + minutes;
}

Text clock_minutes_text(int minutes) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60 % 24, minutes % 60);
  return text;
}

HostingHours hosting_hours_from(std::string_view from, std::string_view to) {
  return {.from = clock_minutes(from), .to = clock_minutes(to)};
}

bool within_hours(const HostingHours& hours, std::time_t at) {
  if (hours.always()) return true;
  const int minute = local_minute_of_day(at);
  if (*hours.from < *hours.to) return minute >= *hours.from && minute < *hours.to;
  return minute >= *hours.from || minute < *hours.to;  // across midnight
}

std::time_t next_day_start(std::time_t at) {
  std::tm local{};
  localtime_r(&at, &local);
  local.tm_mday += 1;
  local.tm_hour = 0;
  local.tm_min = 0;
  local.tm_sec = 0;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

std::optional<std::time_t> next_hours_change(const HostingHours& hours, std::time_t at) {
  if (hours.always()) return std::nullopt;
  // Minute by minute rather than by computed clock times: a day of 23 or 25 hours, a
  // clock time skipped or met twice, needs no case of its own. Local time moves in whole
  // minutes, so the turn falls on a whole minute.
  const bool now_within = within_hours(hours, at);
  std::time_t minute = at - at % 60;
  for (int i = 0; i < kMinutesSearched; ++i) {
    minute += 60;
    if (within_hours(hours, minute) != now_within) return minute;
  }
  return std::nullopt;
}

}  // namespace qtf
