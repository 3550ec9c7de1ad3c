/*
 * Watches a transfer with two clocks: one restarts at any activity, the other runs from the
 * answer's first byte in windows that stalled closes and reopens.
 */
#include "net/transfer_pace.h"

#include <algorithm>

namespace qtf {

void TransferPace::on_received(std::size_t bytes, Clock::time_point now) {
  last_activity_ = now;
  if (!answer_started_) {
    answer_started_ = true;
    window_start_ = now;
  }
  window_bytes_ += bytes;
}

bool TransferPace::stalled(Clock::time_point now) {
  if (now - last_activity_ >= timeout_) return true;
  if (!answer_started_ || now - window_start_ < timeout_) return false;
  if (window_bytes_ < kMinBytesPerWindow) return true;
  // Reached only once a full window has brought enough bytes; an earlier call leaves the count
  // running.
  window_start_ = now;
  window_bytes_ = 0;
  return false;
}

TransferPace::Clock::time_point TransferPace::next_check() const {
  const Clock::time_point silence_ends = last_activity_ + timeout_;
  return answer_started_ ? std::min(silence_ends, window_start_ + timeout_) : silence_ends;
}

}  // namespace qtf
