// Hosting that no longer moves: a tick that never ends (a request that never times out, a
// defect) keeps every later tick out, and the status bar would go on reading 托管中. The
// rule counts from the last tick's end; a tick in flight has not ended. No tick ended for
// five waits between ticks and two minutes at least is a stall, told once, and so is the
// first tick that ends after it. Plain rules over the caller's clock.
//
//   StallWatch stall;
//   stall.start(now, period);                                   // 开始托管
//   if (auto notice = stall.check(now)) notify(*notice);        // the timer fired, a tick in flight
//   if (auto notice = stall.tick_ended(now, next_wait)) notify(*notice);
#pragma once

#include <chrono>
#include <optional>

#include "tasks/watch/hosting_clock.h"
#include "tasks/watch/hosting_watch.h"

namespace qtf {

// No tick ended for this many waits between ticks, and for kShortestStall at least.
inline constexpr int kStallWaits = 5;
inline constexpr HostingClock::duration kShortestStall = std::chrono::minutes(2);

class StallWatch {
 public:
  // Hosting started or resumed at now, its next tick due after wait: the count starts afresh.
  void start(HostingClock::time_point now, HostingClock::duration wait);
  // Hosting stopped or paused: nothing is watched, and a stall is forgotten untold.
  void stop();
  // A tick ended at now and the next comes after wait. kStallOver when a stall was told.
  std::optional<HostingNotice> tick_ended(HostingClock::time_point now, HostingClock::duration wait);
  // Whether hosting stalls at now: kStalled once per stall, with how long no tick has ended.
  std::optional<HostingNotice> check(HostingClock::time_point now);
  bool stalled() const { return stalled_; }

 private:
  std::optional<HostingClock::time_point> last_end_;  // unset: not hosting
  HostingClock::duration wait_{};
  bool stalled_ = false;
};

}  // namespace qtf
