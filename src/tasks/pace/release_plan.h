// 按时段调速: the requests of the worker's period spent where tasks appear. Within the
// hosting hours each day holds as many hall requests as the period kept evenly would (the
// budget); each hour's share follows its release rate to the power kReleaseExponent, never
// faster than twice the worker's rate nor under half a second, never slower than three
// periods, and the budget is spread again over the hours that clipping left free.
//
//   ReleasePlanner planner;  planner.set_rate(estimate_release_rate(history));
//   HostingClock::duration wait = planner.period_at(now, std::chrono::seconds(1), hours);
#pragma once

#include <array>
#include <ctime>
#include <optional>

#include "tasks/pace/hosting_hours.h"
#include "tasks/pace/release_rate.h"
#include "tasks/watch/hosting_clock.h"

namespace qtf {

// The square root of the rate minimises the mean delay before a task is first seen; the
// rate itself wins more races against rivals polling evenly. The rate is learnt from what
// hosting saw, and an hour asked more often sees more of its tasks before rivals take them,
// so the history runs steeper than the release: the square root of it comes near the rate
// itself, and higher powers chase the noise of single hours.
inline constexpr double kReleaseExponent = 0.5;
// No hour polled faster than this many times the worker's rate, nor faster than this, whatever
// the period: what a service sees of the worker in any one hour stays within twice the rate
// they chose. (At three times a day with 70% of its tasks in three hours would be seen 0.65
// of the even delay after they appear; at twice, 0.70 at best.)
inline constexpr double kFastestPlannedRate = 2;
inline constexpr HostingClock::duration kShortestPlannedPeriod = std::chrono::milliseconds(500);

using WeekPeriods = std::array<HostingClock::duration, kHoursOfWeek>;

// The period of each hour of the week (Monday 00:00 first). Hours outside the hosting hours,
// and every hour of a day without tasks, keep the worker's period.
WeekPeriods plan_release_periods(const std::array<double, kHoursOfWeek>& rate, HostingClock::duration period,
                                 const HostingHours& hours, double exponent = kReleaseExponent);

// The share of each hour of the day within the hosting hours, 0 to 1.
std::array<double, 24> hours_within(const HostingHours& hours);

// The plan in force, made anew when the period or the hours change.
class ReleasePlanner {
 public:
  void set_rate(const ReleaseRate& rate);
  const ReleaseRate& rate() const { return rate_; }
  // The period at wall time at; the worker's period until the rate is ready.
  HostingClock::duration period_at(std::time_t at, HostingClock::duration period, const HostingHours& hours);
  // The plan for this period and these hours.
  const WeekPeriods& periods(HostingClock::duration period, const HostingHours& hours);

 private:
  ReleaseRate rate_;
  struct Made {
    HostingClock::duration period;
    HostingHours hours;
    WeekPeriods periods;
  };
  std::optional<Made> made_;
};

}  // namespace qtf
