#include "site_fixture.h"

#include "testing/default_request_headers.h"

namespace qtf {

const char* const kSessionCookie = "ASP.NET_SessionId=test-session";

TaskSiteTest::TaskSiteTest()
    : started(sim.start()), session(loop.requests(), sim.site_address()), flow(window, session, clocks) {
  session.set_cookies(kSessionCookie);
}

void TaskSiteTest::SetUp() {
  // When this assertion fails, GoogleTest skips the test body but still calls TearDown.
  ASSERT_TRUE(started) << "the simulator did not start";
  session.log_in("worker01");
}

void TaskSiteTest::TearDown() { sim.stop(); }

bool TaskSiteTest::start_hosting(TaskWorkflow& workflow) {
  workflow.hosting_clicked();
  return workflow.hosting_runs() || workflow.state() == HostingState::kOutsideHours;
}

void TaskSiteTest::tick(TaskWorkflow& workflow) {
  ASSERT_TRUE(window.timer_at.has_value()) << "no tick is due";
  clocks.pass_to(*window.timer_at);
  run(workflow.timer_fired());
}

void TaskSiteTest::run(Async<> work) { EXPECT_TRUE(run_to_end(loop, std::move(work))) << "the work did not end"; }

void TaskSiteTest::use_tasks(const std::vector<sim::SimTask>& tasks) {
  sim.change_scenario([&](sim::Scenario& s) { s.tasks = tasks; });
}

void expect_workflow_headers(const sim::RecordedRequest& request, const std::string& cookie_text) {
  std::vector<std::string> lines;
  for (const std::string& line : request.header_lines) {
    if (line.starts_with("Host: ") || line.starts_with("Content-Length: ")) continue;
    lines.push_back(line);
  }
  std::vector<std::string> expected = kDefaultHeaderLines;
  expected.push_back("Cookie: " + cookie_text);
  EXPECT_EQ(lines, expected) << request.request_line;
}

std::vector<std::string> TaskSiteTest::request_lines() const {
  std::vector<std::string> lines;
  for (const sim::RecordedRequest& request : sim.requests())
    lines.push_back(request.method() + " " + request.target());
  return lines;
}

}  // namespace qtf
