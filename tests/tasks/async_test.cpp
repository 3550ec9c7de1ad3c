// Work started ahead of its await: it runs up to its first wait at once, and the await
// later gives its value whether it ended before or after.
#include "tasks/session/async.h"

#include <gtest/gtest.h>

#include <coroutine>
#include <string>
#include <vector>

namespace qtf {
namespace {

// Stands in for a request: the work suspends here until the test resumes it.
struct Gate {
  std::coroutine_handle<> waiting;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) noexcept { waiting = handle; }
  void await_resume() const noexcept {}
};

Async<int> sends_then_answers(std::vector<std::string>& log, Gate* gate, int value) {
  log.push_back("sent");
  if (gate != nullptr) co_await *gate;
  log.push_back("answered");
  co_return value;
}

Async<> starts_then_awaits(std::vector<std::string>& log, Gate* gate, int& got) {
  Async<int> work = sends_then_answers(log, gate, 7);
  work.start();
  log.push_back("caller goes on");
  got = co_await work;
  log.push_back("caller has the value");
}

TEST(AsyncStart, RunsToTheFirstWaitAtOnceAndGivesTheValueWhenAwaited) {
  struct Case {
    const char* name;
    bool waits;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"ends after the caller awaits", true, {"sent", "caller goes on", "answered", "caller has the value"}},
      {"ends before the caller awaits", false, {"sent", "answered", "caller goes on", "caller has the value"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    Gate gate;
    int got = 0;
    TaskScope scope;
    scope.start(starts_then_awaits(log, c.waits ? &gate : nullptr, got));
    if (c.waits) {
      ASSERT_TRUE(gate.waiting) << "the started work did not reach its wait";
      EXPECT_EQ(scope.running(), 1u);
      gate.waiting.resume();
    }
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(got, 7);
    EXPECT_EQ(scope.running(), 0u);
  }
}

// Sets its flag when its frame goes.
struct Goes {
  bool* gone;
  ~Goes() { *gone = true; }
};

Async<int> waits_with(bool* gone, Gate& gate) {
  const Goes frame{gone};
  co_await gate;
  co_return 1;
}

Async<> starts_and_awaits(bool* gone, Gate& gate) {
  Async<int> work = waits_with(gone, gate);
  work.start();
  co_await work;
}

TEST(AsyncStart, StartedWorkGoesWithTheScopeThatWaitsOnIt) {
  bool gone = false;
  Gate gate;
  {
    TaskScope scope;
    scope.start(starts_and_awaits(&gone, gate));
    ASSERT_TRUE(gate.waiting);
  }
  EXPECT_TRUE(gone) << "the started work outlived the scope";
}

}  // namespace
}  // namespace qtf
