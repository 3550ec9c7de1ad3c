// A moment of the hosting clock named by the time since the clock's start, for tests that
// script the steps of hosting's rules.
//
//   watch.start(at(seconds(0)), seconds(1));
//   EXPECT_EQ(reminder.next_at(), at(minutes(5)));
#pragma once

#include "tasks/watch/hosting_clock.h"

namespace qtf {

inline HostingClock::time_point at(HostingClock::duration since_start) { return HostingClock::time_point() + since_start; }

}  // namespace qtf
