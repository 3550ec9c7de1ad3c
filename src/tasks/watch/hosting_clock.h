// The clocks that hosting's rules count in: steady time for waits and deadlines, wall time
// for what is shown and for the hosting hours. Everything takes them from one Clocks
// object, so that tests hand in their own and the window's timer counts in the same time
// as the workflow that arms it.
//
//   const Clocks& clocks = system_clocks();
//   HostingClock::time_point due = clocks.now() + std::chrono::seconds(1);
#pragma once

#include <chrono>
#include <ctime>

#include "text/text_types.h"

namespace qtf {

using HostingClock = std::chrono::steady_clock;

class Clocks {
 public:
  virtual ~Clocks() = default;
  virtual HostingClock::time_point now() const = 0;
  virtual std::time_t wall_now() const = 0;
};

// The system's steady clock and wall clock.
const Clocks& system_clocks();

// The wall-clock second at which a time of the steady clock falls, seen at now and
// wall_now, rounded up: a time shown is never one at which a wait is not yet over.
std::time_t wall_time_at(HostingClock::time_point at, HostingClock::time_point now, std::time_t wall_now);
// A wall-clock time as the status bar and the rows show it, in local time: "12:03:41".
Text wall_clock_text(std::time_t at);

}  // namespace qtf
