// When new tasks appear, learnt from what hosting saw: the release rate of each hour of
// the week (new task ids first seen per hour of hosting in that hour). A day not hosted is
// unknown, not empty, so each hour counts only the time hosting ran in it. Each hour leans
// on the same hour of the other days, the more the less it was hosted, and hours of the day
// with few tasks on the mean of the whole week, so a sparse history gives a flat rate
// rather than noise.
//
//   ReleaseHistory seen = history.release_history(now);   // from the history file
//   ReleaseRate rate = estimate_release_rate(seen);
//   if (rate.ready) plan on rate.per_hour; else say rate.hosted_days, rate.tasks_seen
#pragma once

#include <array>
#include <ctime>

namespace qtf {

inline constexpr int kHoursOfWeek = 7 * 24;
// Planning waits for this much history: a week of hosted days and a few dozen tasks.
inline constexpr int kHostedDaysToPlan = 7;
inline constexpr int kTasksSeenToPlan = 30;

// The hour of the week at wall time at, in local time: 0 is Monday 00:00 to 01:00.
int hour_of_week(std::time_t at);

struct HourSeen {
  double new_tasks = 0;     // task ids first seen in this hour of the week
  double hosted_hours = 0;  // how long hosting ran in it, in hours
};

struct ReleaseHistory {
  std::array<HourSeen, kHoursOfWeek> hours{};
  int hosted_days = 0;  // local days with an hour of hosting at least
  int tasks_seen = 0;   // new task ids in all
};

struct ReleaseRate {
  bool ready = false;  // enough history to plan on
  std::array<double, kHoursOfWeek> per_hour{};  // tasks per hour; the week's mean where unknown
  int hosted_days = 0;
  int tasks_seen = 0;
};

ReleaseRate estimate_release_rate(const ReleaseHistory& history);

}  // namespace qtf
