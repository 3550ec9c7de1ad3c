// A running simulator, an in-memory window and a workflow pointed at both, for the
// end-to-end tests of the task workflow.
//
//   TEST_F(TaskSiteTest, X) { use_tasks({{"17", "12.00", "3.50"}}); run(auto_grab_tick(flow)); ... }
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "testing/poll_request_loop.h"
#include "site_simulator.h"
#include "testing/memory_task_window.h"
#include "testing/run_to_end.h"
#include "tasks/session/service_session.h"
#include "tasks/hosting/task_workflow.h"

namespace qtf {

class TaskSiteTest : public ::testing::Test {
 protected:
  TaskSiteTest();
  void SetUp() override;
  void TearDown() override;

  // The simulator's scenario with these tasks in its hall.
  void use_tasks(const std::vector<sim::SimTask>& tasks);
  // "METHOD target" of every request received so far, in order.
  std::vector<std::string> request_lines() const;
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
