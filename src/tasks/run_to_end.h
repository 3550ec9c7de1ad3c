// Runs a coroutine of the workflow to its end on a loop of its own, for callers without a
// window: tests, benchmarks and tools.
//
//   PollRequestLoop loop;
//   TaskWorkflow flow{window, site, cookies, loop.requests()};
//   run_to_end(loop, auto_grab_tick(flow));
//   std::optional<Text> status = run_to_end(loop, grab_task(flow, "17"));
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <type_traits>

#include "net/poll_request_loop.h"
#include "tasks/async.h"

namespace qtf {

inline constexpr std::chrono::milliseconds kRunToEndLimit = std::chrono::minutes(5);

namespace run_detail {

template <typename T>
Async<> keep_result(Async<T> work, std::optional<T>& result) {
  result = co_await work;
}

}  // namespace run_detail

// True when work ended within limit. A work left unfinished goes on the next time the loop
// runs, or never, when the loop is gone first.
inline bool run_to_end(PollRequestLoop& loop, Async<> work, std::chrono::milliseconds limit = kRunToEndLimit) {
  // Shared, so that a work that ends on a later run of the loop still finds it.
  const auto ended = std::make_shared<bool>(false);
  start_detached(std::move(work), [ended] { *ended = true; });
  return *ended || loop.run_until([&ended] { return *ended; }, limit);
}

// The result of work; empty when it did not end within limit (the work must then not
// outlive result's caller: give a limit that a failing test can afford to wait for).
template <typename T>
  requires(!std::is_void_v<T>)
std::optional<T> run_to_end(PollRequestLoop& loop, Async<T> work, std::chrono::milliseconds limit = kRunToEndLimit) {
  std::optional<T> result;
  run_to_end(loop, run_detail::keep_result(std::move(work), result), limit);
  return result;
}

}  // namespace qtf
