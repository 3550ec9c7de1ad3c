// The clock that hosting's rules count in: the watches, the pace and the rest of refused
// tasks take its time points from the caller, so that tests give their own.
#pragma once

#include <chrono>

namespace qtf {

using HostingClock = std::chrono::steady_clock;

}  // namespace qtf
