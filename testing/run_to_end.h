// Runs a coroutine of the workflow to its end on a loop of its own, for callers without a
// window: tests, benchmarks and tools. A work that has not ended after 30 s of the loop's
// time has failed: it is given up, and the caller learns it, long before a test runner's
// own limit would end the whole program.
//
//   PollRequestLoop loop;
//   TaskWorkflow flow{window, session};   // session on loop.requests()
//   ASSERT_TRUE(run_to_end(loop, auto_grab_tick(flow)));
//   std::optional<Text> status = run_to_end(loop, grab_task(flow, "17"));
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <type_traits>

#include "testing/poll_request_loop.h"
#include "tasks/session/async.h"

namespace qtf {

inline constexpr std::chrono::milliseconds kRunToEndLimit = std::chrono::seconds(30);

namespace run_detail {

template <typename T>
Async<> keep_result(Async<T> work, std::shared_ptr<std::optional<T>> result) {
  *result = co_await work;
}

}  // namespace run_detail

// True when work ended within limit. A work left unfinished is destroyed where it waits
// before this returns: nothing of it runs on a later turn of the loop.
[[nodiscard]] inline bool run_to_end(PollRequestLoop& loop, Async<> work, std::chrono::milliseconds limit = kRunToEndLimit) {
  TaskScope scope;
  bool ended = false;
  scope.start(std::move(work), [&ended] { ended = true; });
  return ended || loop.run_until([&ended] { return ended; }, limit);
}

// The result of work; empty when it did not end within limit.
template <typename T>
  requires(!std::is_void_v<T>)
[[nodiscard]] std::optional<T> run_to_end(PollRequestLoop& loop, Async<T> work, std::chrono::milliseconds limit = kRunToEndLimit) {
  // Owned by the work too, so that it never writes into a frame that has returned.
  const auto result = std::make_shared<std::optional<T>>();
  if (!run_to_end(loop, run_detail::keep_result(std::move(work), result), limit)) return std::nullopt;
  return std::move(*result);
}

}  // namespace qtf
