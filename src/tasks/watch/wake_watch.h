// Whether the system slept, and how long. The monotonic clock stands still while the
// system sleeps and the boot-time clock does not, so the gap between them grows by exactly
// the time asleep. Without a login manager to say so, a jump in that gap is the wake-up.
//
//   WakeWatch wake(sleep_clock_gap());
//   if (auto slept = wake.sample(sleep_clock_gap())) run a tick now;   // every few seconds
//   HostingClock::duration slept = wake.woke(sleep_clock_gap());        // logind said so
#pragma once

#include <chrono>
#include <optional>

#include "tasks/watch/hosting_clock.h"

namespace qtf {

// A gap that grew less than this is no sleep.
inline constexpr HostingClock::duration kShortestSleep = std::chrono::seconds(1);

// The boot-time clock less the monotonic clock, now: the time slept since boot.
HostingClock::duration sleep_clock_gap();

class WakeWatch {
 public:
  explicit WakeWatch(HostingClock::duration gap) : gap_(gap) {}
  // The gap read now: the time slept since the last reading, when it is a sleep.
  std::optional<HostingClock::duration> sample(HostingClock::duration gap);
  // The login manager says the system woke: the time slept since the last reading, however
  // short.
  HostingClock::duration woke(HostingClock::duration gap);

 private:
  HostingClock::duration gap_;
};

}  // namespace qtf
