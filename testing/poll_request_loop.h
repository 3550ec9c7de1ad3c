// A request loop run by poll(2), for code without a window: the synchronous request
// routine, tools, benchmarks, and tests that drive requests one event at a time.
//
//   PollRequestLoop loop;
//   std::optional<Text> page;
//   start_http_request(loop.requests(), params, [&page](HttpResponse r) { page = std::move(r.page); });
//   loop.run_until([&page] { return page.has_value(); }, 30s);
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <unordered_map>

#include "net/request_loop.h"

namespace qtf {

class PollRequestLoop final : public EventPort {
 public:
  PollRequestLoop() = default;
  PollRequestLoop(const PollRequestLoop&) = delete;
  PollRequestLoop& operator=(const PollRequestLoop&) = delete;

  RequestLoop& requests() { return requests_; }

  // Waits for sockets and the timer and lets the loop act on them until done() holds
  // (true), the limit passes or nothing is left to wait for (false). Not from inside a
  // transfer's end on this loop.
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit);

  void watch_socket(curl_socket_t socket, int watch) override;
  void set_timer(long milliseconds) override;

 private:
  using Clock = std::chrono::steady_clock;

  std::unordered_map<curl_socket_t, int> watched_;
  std::optional<Clock::time_point> timer_due_;
  RequestLoop requests_{*this};  // last: gone first, telling the port what to forget
};

}  // namespace qtf
