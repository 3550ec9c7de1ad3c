#include "tasks/pace/release_rate.h"

#include <algorithm>

namespace qtf {
namespace {

// Each level leans on the one above as if it had seen this many more tasks at the rate
// above: with few tasks of its own, the rate above decides.
constexpr double kTasksTowardAbove = 10;
// An hour of the week leans on its hour of the day at least as if hosted this many more
// hours at that hour's rate: three times the eight weeks of it a history holds. An hour
// asked more often sees more of its tasks before rivals take them, so its own count also
// follows the plan; leaning on the same hour of the other days keeps that from running away.
constexpr double kHoursTowardDay = 24;

// The rate of tasks over hosted hours, leaning on above with the weight of lean hours.
double leaning(double tasks, double hosted_hours, double above, double lean_hours) {
  return (tasks + lean_hours * above) / (hosted_hours + lean_hours);
}

}  // namespace

int hour_of_week(std::time_t at) {
  std::tm local{};
  localtime_r(&at, &local);
  const int day_from_monday = (local.tm_wday + 6) % 7;
  return day_from_monday * 24 + local.tm_hour;
}

ReleaseRate estimate_release_rate(const ReleaseHistory& history) {
  ReleaseRate rate{.ready = history.hosted_days >= kHostedDaysToPlan && history.tasks_seen >= kTasksSeenToPlan,
                   .hosted_days = history.hosted_days,
                   .tasks_seen = history.tasks_seen};
  double tasks = 0;
  double hosted = 0;
  std::array<HourSeen, 24> by_hour_of_day{};
  for (int hour = 0; hour < kHoursOfWeek; ++hour) {
    const HourSeen& seen = history.hours[static_cast<std::size_t>(hour)];
    tasks += seen.new_tasks;
    hosted += seen.hosted_hours;
    HourSeen& of_day = by_hour_of_day[static_cast<std::size_t>(hour % 24)];
    of_day.new_tasks += seen.new_tasks;
    of_day.hosted_hours += seen.hosted_hours;
  }
  const double mean = hosted > 0 ? tasks / hosted : 0;
  for (int hour = 0; hour < kHoursOfWeek; ++hour) {
    const HourSeen& of_day = by_hour_of_day[static_cast<std::size_t>(hour % 24)];
    if (mean <= 0) break;  // no task seen: nothing to lean on
    const double day_rate = leaning(of_day.new_tasks, of_day.hosted_hours, mean, kTasksTowardAbove / mean);
    const HourSeen& seen = history.hours[static_cast<std::size_t>(hour)];
    rate.per_hour[static_cast<std::size_t>(hour)] =
        leaning(seen.new_tasks, seen.hosted_hours, day_rate, std::max(kHoursTowardDay, kTasksTowardAbove / day_rate));
  }
  return rate;
}

}  // namespace qtf
