// One direction of a proxied connection: every chunk read from one socket is written to
// the other a fixed delay after it arrived (or after not_before, if later), so the
// pair of directions adds a round trip without limiting throughput.
#pragma once

#include <chrono>
#include <functional>

namespace qtf::proxy {

using Clock = std::chrono::steady_clock;

// Returns at the end of from's stream, or when writing fails; then shuts down to's
// sending side so the other end sees the end too. on_arrival runs as each chunk is read.
void pump_with_delay(int from, int to, Clock::time_point not_before, Clock::duration delay,
                     const std::function<void()>& on_arrival);

}  // namespace qtf::proxy
