// When hosting asks: the one place that decides the time of the next tick and whether a
// request may leave now. It holds the period (tick start to tick start), random intervals,
// the time the service asked hosting to wait for, the hosting hours and the wake-ups. Every
// path that wants a tick (the timer, 开始托管, a wake-up, a change of hours, a wait's end)
// goes through it, and none can put a tick before a time the service asked for. Its times
// are absolute: the caller arms a single-shot timer for next_tick_at() after each call that
// may move it. Plain rules over the caller's clocks and random source.
//
//   HostingSchedule schedule;
//   schedule.start(1s, now, wall_now);       // 开始托管: the first tick a period from now
//   schedule.tick_started(now, wall_now);    // the timer fired and schedule.due(now)
//   schedule.hold_until(now + 6s);           // the service answered 429, Retry-After: 6
//   schedule.tick_ended(now, wall_now);      // arm the timer for schedule.next_tick_at()
#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>

#include "tasks/pace/hosting_hours.h"
#include "tasks/watch/hosting_clock.h"

namespace qtf {

// A random wait falls between these multiples of the period: narrow enough to cost the
// first sight of a task little (about 1%), wide enough that ticks keep no fixed beat.
inline constexpr double kShortestRandomWait = 0.8;
inline constexpr double kLongestRandomWait = 1.2;

class HostingSchedule {
 public:
  // Uniform in [0, 1): where a random wait falls within kRandomWaitRange of the period.
  using UnitRandom = std::function<double()>;
  // The wait from tick start to tick start in force at a wall-clock time, given the
  // worker's period and hours: a plan may spread the same requests differently over the day.
  using PeriodPlan =
      std::function<HostingClock::duration(std::time_t at, HostingClock::duration period, const HostingHours& hours)>;

  HostingSchedule();  // drawn from a generator seeded by std::random_device
  explicit HostingSchedule(UnitRandom unit_random);

  // 随机间隔: each wait drawn from 0.8 to 1.2 periods, from the next wait on.
  void set_random_intervals(bool on) { random_intervals_ = on; }
  bool random_intervals() const { return random_intervals_; }
  // Empty: the worker's period at every hour.
  void set_plan(PeriodPlan plan) { plan_ = std::move(plan); }
  // The worker's hosting hours (always, until set). The caller then looks again whether
  // hosting waits for them.
  void set_hours(const HostingHours& hours) { hours_ = hours; }
  const HostingHours& hours() const { return hours_; }
  bool within_hours(std::time_t wall_now) const { return qtf::within_hours(hours_, wall_now); }

  // 开始托管 at now with a positive period. While running with the same period the tick
  // due stays due; otherwise the first tick comes one wait from now.
  void start(HostingClock::duration period, HostingClock::time_point now, std::time_t wall_now);
  // A new period while running: in force from the next wait on; the tick due stays due.
  void change_period(HostingClock::duration period) { period_ = period; }
  // 停止托管 or a take: no tick is due. A time the service asked for stays.
  void stop() { running_ = false; }
  bool running() const { return running_; }
  // The worker's period of the last start; zero before one.
  HostingClock::duration period() const { return period_; }
  // The wait from tick start to tick start in force at wall_now, before any random draw.
  HostingClock::duration period_at(std::time_t wall_now) const;

  // The service asked that no request leave before until. Never shortened: a later call
  // with an earlier time changes nothing.
  void hold_until(HostingClock::time_point until);
  // Whether a request may leave at now: false before a time the service asked for.
  bool may_request(HostingClock::time_point now) const { return now >= held_until_; }
  // The end of the last wait the service asked for; in the past when it is over.
  HostingClock::time_point held_until() const { return held_until_; }

  // A tick starts at now (due(now) held). Until it ends, the next tick counts as a period
  // away, so that a timer armed meanwhile sees a tick that never ends.
  void tick_started(HostingClock::time_point now, std::time_t wall_now);
  // The timer fired while the tick was still in flight: it is looked at again a period on.
  void tick_skipped(HostingClock::time_point now, std::time_t wall_now);
  // The tick ended at now: the next comes one wait after its start, or at once when that
  // time has passed, and never before a time the service asked for.
  void tick_ended(HostingClock::time_point now, std::time_t wall_now);
  // A tick is wanted now (the system woke, the hosting hours began): as soon as the
  // service lets one go.
  void tick_soon(HostingClock::time_point now);
  // Outside the hosting hours at wall_now: the next tick when they begin, and that wall
  // time. Hours that never begin are looked at again in an hour.
  std::time_t wait_for_hours(HostingClock::time_point now, std::time_t wall_now);
  // The next tick at wall time until (a pause until the next day), or a wait asked for.
  void wait_until(HostingClock::time_point now, std::time_t wall_now, std::time_t until);

  // Whether a tick may start at now: running, its time come, no wait asked for running.
  bool due(HostingClock::time_point now) const { return running_ && now >= next_tick_at_ && may_request(now); }
  // When the next tick comes; meaningful while running.
  HostingClock::time_point next_tick_at() const { return next_tick_at_; }

 private:
  HostingClock::duration draw_wait(std::time_t wall_now);
  void set_next_tick(HostingClock::time_point at);

  UnitRandom unit_random_;
  bool random_intervals_ = false;
  PeriodPlan plan_;
  HostingHours hours_;
  bool running_ = false;
  HostingClock::duration period_{};
  std::optional<HostingClock::time_point> last_tick_start_;
  HostingClock::time_point next_tick_at_{};
  HostingClock::time_point held_until_ = HostingClock::time_point::min();
};

}  // namespace qtf
