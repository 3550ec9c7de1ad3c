/*
 * Works out when the next tick may start and keeps that time in next_tick_at_. Each new time
 * passes through set_next_tick, which raises it to held_until_, so a hold outlasts restarts,
 * wake-ups and waits. A starting tick first books a plain period ahead; its end replaces that with
 * a wait, perhaps random, counted from last_tick_start_.
 */
#include "tasks/pace/hosting_schedule.h"

#include <algorithm>
#include <random>
#include <utility>

namespace qtf {
namespace {

// Hours that never begin are looked at again after this.
constexpr std::chrono::seconds kHoursLookedAtAgain = std::chrono::hours(1);

}  // namespace

HostingSchedule::HostingSchedule()
    : HostingSchedule([generator = std::mt19937_64(std::random_device{}())]() mutable {
        return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
      }) {}

HostingSchedule::HostingSchedule(UnitRandom unit_random) : unit_random_(std::move(unit_random)) {}

void HostingSchedule::start(HostingClock::duration period, HostingClock::time_point now, std::time_t wall_now) {
  if (running_ && period == period_) return;
  running_ = true;
  period_ = period;
  // A tick still in flight from before a restart must not be the base of the new timing: with no
  // start known, tick_ended counts from its own now.
  last_tick_start_.reset();
  set_next_tick(now + draw_wait(wall_now));
}

HostingClock::duration HostingSchedule::period_at(std::time_t wall_now) const {
  return plan_ ? plan_(wall_now, period_, hours_) : period_;
}

void HostingSchedule::hold_until(HostingClock::time_point until) {
  held_until_ = std::max(held_until_, until);
  // Setting the same time again runs it through the new hold; while stopped, the hold is only
  // stored and the next start applies it.
  if (running_) set_next_tick(next_tick_at_);
}

void HostingSchedule::tick_started(HostingClock::time_point now, std::time_t wall_now) {
  last_tick_start_ = now;
  tick_skipped(now, wall_now);
}

void HostingSchedule::tick_skipped(HostingClock::time_point now, std::time_t wall_now) {
  if (running_) set_next_tick(now + period_at(wall_now));
}

void HostingSchedule::tick_ended(HostingClock::time_point now, std::time_t wall_now) {
  if (!running_) return;
  const HostingClock::time_point started = last_tick_start_.value_or(now);
  // With a 10 s wait, a tick begun at 100 s and ended at 103 s puts the next at 110 s; ended at
  // 115 s, it puts it at 115 s.
  set_next_tick(std::max(started + draw_wait(wall_now), now));
}

void HostingSchedule::tick_soon(HostingClock::time_point now) {
  if (running_) set_next_tick(now);
}

std::time_t HostingSchedule::wait_for_hours(HostingClock::time_point now, std::time_t wall_now) {
  const std::time_t begins = next_hours_change(hours_, wall_now).value_or(wall_now + kHoursLookedAtAgain.count());
  wait_until(now, wall_now, begins);
  return begins;
}

void HostingSchedule::wait_until(HostingClock::time_point now, std::time_t wall_now, std::time_t until) {
  if (running_) set_next_tick(now + std::chrono::seconds(until - wall_now));
}

HostingClock::duration HostingSchedule::draw_wait(std::time_t wall_now) {
  const HostingClock::duration period = period_at(wall_now);
  if (!random_intervals_) return period;
  // A draw of 0.25 gives 0.8 + 0.4 * 0.25 = 0.9, so a 10 s period waits 9 s.
  const double multiple = kShortestRandomWait + (kLongestRandomWait - kShortestRandomWait) * unit_random_();
  return std::chrono::duration_cast<HostingClock::duration>(period * multiple);
}

void HostingSchedule::set_next_tick(HostingClock::time_point at) { next_tick_at_ = std::max(at, held_until_); }

}  // namespace qtf
