// What the benchmarks of 按时段调速 share: the shapes of a day raced on, the history a shape
// gives when every task it releases is seen, and a Monday to start the week on.
#pragma once

#include <cstdlib>
#include <ctime>

#include "task_release.h"
#include "tasks/pace/release_rate.h"

namespace qtf::pace_bench {

inline constexpr const char* kShapes[] = {"peaks3", "day10", "flat"};

// 2024-01-01 00:00 in UTC, a Monday: hour_of_week counts from it once use_utc() ran.
inline constexpr std::time_t kMonday = 1704067200;

inline void use_utc() {
  setenv("TZ", "UTC0", 1);
  tzset();
}

// weeks hosted around the clock in which every task of the shape was seen, at the counts
// the shape expects, so that the planner learns the shape itself.
inline ReleaseHistory profile_history(const sim::HourWeights& weights, double tasks_per_day, int weeks) {
  const sim::HourWeights shares = sim::hour_shares(weights);
  ReleaseHistory history;
  for (int hour = 0; hour < kHoursOfWeek; ++hour) {
    HourSeen& seen = history.hours[static_cast<std::size_t>(hour)];
    seen.hosted_hours = weeks;
    seen.new_tasks = weeks * tasks_per_day * shares[static_cast<std::size_t>(hour % 24)];
  }
  history.hosted_days = 7 * weeks;
  history.tasks_seen = static_cast<int>(7 * weeks * tasks_per_day);
  return history;
}

}  // namespace qtf::pace_bench
