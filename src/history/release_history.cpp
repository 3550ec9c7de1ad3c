#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "history/history_reader.h"
#include "history/local_day.h"

namespace qtf {
namespace {

constexpr std::int64_t kSecondsAnHour = 3600;

// The first second of the local hour after at's.
std::time_t next_local_hour_start(std::time_t at) {
  std::tm local{};
  localtime_r(&at, &local);
  local.tm_min = 0;
  local.tm_sec = 0;
  ++local.tm_hour;
  local.tm_isdst = -1;
  const std::time_t next = std::mktime(&local);
  // An hour met twice when the clocks go back: on by the hour itself.
  return next > at ? next : at - at % kSecondsAnHour + kSecondsAnHour;
}

}  // namespace

ReleaseHistory HistoryReader::release_history(std::time_t now) const {
  ReleaseHistory history;
  if (!db_) return history;
  const std::time_t from = local_day_start_before(now, kReleaseHistoryDays);
  SqliteStatement seen(db_, "SELECT first_seen_at FROM tasks WHERE first_seen_at >= ? AND first_seen_at < ?");
  seen.bind(1, static_cast<std::int64_t>(from)).bind(2, static_cast<std::int64_t>(now));
  while (seen.step()) {
    history.hours[static_cast<std::size_t>(hour_of_week(static_cast<std::time_t>(seen.column_int64(0))))].new_tasks += 1;
    ++history.tasks_seen;
  }
  std::map<std::string, std::int64_t> hosted_by_day;
  SqliteStatement runs(db_, "SELECT started_at, ended_at FROM hosting_runs WHERE ended_at > ? AND started_at < ?");
  runs.bind(1, static_cast<std::int64_t>(from)).bind(2, static_cast<std::int64_t>(now));
  while (runs.step()) {
    std::time_t start = std::max(from, static_cast<std::time_t>(runs.column_int64(0)));
    const std::time_t end = std::min(now, static_cast<std::time_t>(runs.column_int64(1)));
    while (start < end) {
      const std::time_t hour_end = std::min(end, next_local_hour_start(start));
      history.hours[static_cast<std::size_t>(hour_of_week(start))].hosted_hours +=
          static_cast<double>(hour_end - start) / kSecondsAnHour;
      hosted_by_day[local_day(start)] += hour_end - start;
      start = hour_end;
    }
  }
  history.hosted_days = static_cast<int>(
      std::count_if(hosted_by_day.begin(), hosted_by_day.end(), [](const auto& day) { return day.second >= kSecondsAnHour; }));
  return history;
}

}  // namespace qtf
