/*
 * Relays on one thread by alternating two jobs: wait for input until the oldest queued chunk is
 * due, then send whatever is due. Reading goes on while chunks wait, so the delay does not hold
 * back the sender. After the end of input the queue is still drained on schedule.
 */
#include "delayed_pump.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <string>
#include <thread>

#include "loopback_socket.h"

namespace qtf::proxy {
namespace {

// The clock never runs backwards and the delay is fixed per call, so due times never decrease
// along the queue and the front is the next to send.
struct Chunk {
  Clock::time_point due;
  std::string bytes;
};

timespec time_until(Clock::time_point due) {
  // Clamped at zero because ppoll rejects a negative timeout; 1.5 s left becomes 1 second and
  // 500,000,000 nanoseconds.
  const auto left = std::max(Clock::duration::zero(), due - Clock::now());
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
  return {static_cast<time_t>(nanoseconds / 1'000'000'000), static_cast<long>(nanoseconds % 1'000'000'000)};
}

}  // namespace

void pump_with_delay(int from, int to, Clock::time_point not_before, Clock::duration delay,
                     const std::function<void()>& on_arrival) {
  std::deque<Chunk> waiting;
  bool ended = false;
  bool broken = false;
  while (!broken && !(ended && waiting.empty())) {
    if (ended) {
      // A socket at its end polls as readable at once, so polling it again would spin. The loop
      // condition guarantees a front element here.
      std::this_thread::sleep_until(waiting.front().due);
    } else {
      pollfd polled{from, POLLIN, 0};
      timespec timeout{};
      if (!waiting.empty()) timeout = time_until(waiting.front().due);
      const int ready = ppoll(&polled, 1, waiting.empty() ? nullptr : &timeout, nullptr);
      if (ready < 0 && errno != EINTR) break;
      if (ready > 0) {
        char buffer[64 * 1024];
        const ssize_t got = recv(from, buffer, sizeof buffer, 0);
        if (got <= 0 && !(got < 0 && errno == EINTR)) {
          ended = true;
        } else if (got > 0) {
          on_arrival();
          waiting.push_back({std::max(Clock::now(), not_before) + delay, std::string(buffer, got)});
        }
      }
    }
    while (!waiting.empty() && waiting.front().due <= Clock::now()) {
      if (!loopback::send_all(to, waiting.front().bytes)) {
        broken = true;
        break;
      }
      waiting.pop_front();
    }
  }
  // Only the sending side is closed, because the opposite pump may still be reading from this
  // socket.
  shutdown(to, SHUT_WR);
}

}  // namespace qtf::proxy
