// A running simulator, an in-memory window and a workflow pointed at both, for the
// end-to-end tests of the task workflow.
//
//   TEST_F(TaskSiteTest, X) { use_tasks({{"17", "12.00", "3.50"}}); start_hosting(); tick(); ... }
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "testing/poll_request_loop.h"
#include "site_simulator.h"
#include "testing/manual_clocks.h"
#include "testing/memory_task_window.h"
#include "testing/run_to_end.h"
#include "tasks/session/service_session.h"
#include "tasks/hosting/task_workflow.h"

namespace qtf {

// Where the tests' wall clock starts: 2023-11-14 22:13:20 UTC.
inline constexpr std::time_t kWallStart = 1700000000;

class TaskSiteTest : public ::testing::Test {
 protected:
  TaskSiteTest();
  void SetUp() override;
  void TearDown() override;

  // The simulator's scenario with these tasks in its hall.
  void use_tasks(const std::vector<sim::SimTask>& tasks);
  // "METHOD target" of every request received so far, in order.
  std::vector<std::string> request_lines() const;
  // 开始托管 with the boxes as the test set them; false when it did not start.
  bool start_hosting() { return start_hosting(flow); }
  bool start_hosting(TaskWorkflow& workflow);
  // The timer fires when it was armed for, and the tick it starts runs to its end.
  void tick() { tick(flow); }
  void tick(TaskWorkflow& workflow);
  // Runs a refresh, a tick or a grab to its end; what it gives, if anything.
  void run(Async<> work);
  template <typename T>
  T run(Async<T> work) {
    std::optional<T> result = run_to_end(loop, std::move(work));
    EXPECT_TRUE(result.has_value()) << "the work did not end";
    return std::move(result).value_or(T());
  }

  sim::SiteSimulator sim;
  bool started;
  ManualClocks clocks{kWallStart};
  PollRequestLoop loop;
  MemoryTaskWindow window;
  ServiceSession session;  // logged in as worker01 with the cookie the simulator accepts
  TaskWorkflow flow;
};

// The session cookie the simulator accepts without a login.
extern const char* const kSessionCookie;

// Checks the header block of a workflow request: the default lines in order and the
// session's cookie line, nothing else besides the transport's Host and Content-Length.
void expect_workflow_headers(const sim::RecordedRequest& request, const std::string& cookie_text);

}  // namespace qtf
