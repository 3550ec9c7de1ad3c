// When a transfer counts as stalled: silence for a whole time-out once the request is on
// its way, or, from the answer's first byte on, a time-out-long stretch that brings less
// than kMinBytesPerWindow. The first keeps a silent server from holding a request; the
// second a server that trickles a byte at a time, each of which would end the silence.
//
//   TransferPace pace(30s, now);
//   pace.on_received(512, now);        // also marks activity
//   if (pace.stalled(Clock::now())) ...
//   wake_at(pace.next_check());        // no sooner is there anything to tell
#pragma once

#include <chrono>
#include <cstddef>

namespace qtf {

class TransferPace {
 public:
  using Clock = std::chrono::steady_clock;

  // A page flowing at an ordinary rate brings megabytes per second.
  static constexpr std::size_t kMinBytesPerWindow = 1024;

  TransferPace(Clock::duration timeout, Clock::time_point now) : timeout_(timeout), last_activity_(now) {}

  // Bytes of the request went out, or the connection is ready to send.
  void on_sent(Clock::time_point now) { last_activity_ = now; }
  // Bytes of the answer came in: header lines or body.
  void on_received(std::size_t bytes, Clock::time_point now);
  // Ends a window when one has passed; true when the transfer should be given up.
  bool stalled(Clock::time_point now);
  // The instant at which stalled may next turn true: a silence or a window ends.
  Clock::time_point next_check() const;

 private:
  Clock::duration timeout_;
  Clock::time_point last_activity_;
  bool answer_started_ = false;
  Clock::time_point window_start_;
  std::size_t window_bytes_ = 0;
};

}  // namespace qtf
