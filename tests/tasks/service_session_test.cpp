// The service session against the simulator: the answer it hands back for each kind of
// outcome, and what every request of it shares (site, cookies, time-out), also the
// session made for a login's check.
#include "tasks/session/service_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "page_fixtures.h"
#include "site_fixture.h"

namespace qtf {
namespace {

using std::chrono::milliseconds;
using ServiceSessionTest = TaskSiteTest;

TEST_F(ServiceSessionTest, AnswerOfEachOutcome) {
  struct Case {
    const char* name;
    sim::Fault fault;
    std::vector<std::string> header_lines;
    int status_code;
    Text status_text;
    Text retry_after;
    bool service_failed;
    Text status_with_cause;
    bool some_page;
  };
  const std::vector<Case> cases = {
      {"answered", sim::Fault::kNone, {}, 200, "200 OK", "", false, "200 OK", true},
      {"server error asking to wait", sim::Fault::kStatus500, {"Retry-After: 120"}, 500,
       "500 Internal Server Error", "120", true, "500 Internal Server Error", true},
      {"refused", sim::Fault::kRefuse, {}, 0, gbk("711 发送请求失败!"), "", true, gbk("711 发送请求失败!（连接被拒绝）"),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.change_scenario([&](sim::Scenario& s) {
      s.fault = c.fault;
      s.extra_header_lines = c.header_lines;
    });

    const Answer answer = run(session.get("/member/"));

    EXPECT_EQ(answer.status_code, c.status_code);
    EXPECT_EQ(answer.status_text, c.status_text);
    EXPECT_EQ(answer.retry_after, c.retry_after);
    EXPECT_EQ(answer.service_failed(), c.service_failed);
    EXPECT_EQ(answer.status_with_cause(), c.status_with_cause);
    EXPECT_EQ(!answer.page.empty(), c.some_page);
  }
}

// The site and cookies go with every request; the answer's cookies join the session's.
TEST_F(ServiceSessionTest, RequestsCarryTheSessionAndMergeItsAnswers) {
  sim.change_scenario([](sim::Scenario& s) {
    s.header_lines_by_path = {{"/Ajax/", {"Set-Cookie: checked=1; path=/"}}};
  });

  run(session.post("/Ajax/Task.ashx", "action=checkRobTask&itemId=17"));
  run(session.get("/member/"));

  ASSERT_EQ(request_lines(), (std::vector<std::string>{"POST /Ajax/Task.ashx", "GET /member/"}));
  EXPECT_EQ(sim.requests()[0].body, "action=checkRobTask&itemId=17");
  expect_workflow_headers(sim.requests()[0], kSessionCookie);
  expect_workflow_headers(sim.requests()[1], "checked=1; " + std::string(kSessionCookie));
  EXPECT_EQ(session.cookies(), "checked=1; " + std::string(kSessionCookie));
}

// A login's check asks with the captured cookies, on the session's site and time-out,
// and leaves the session's cookies and login as they were.
TEST_F(ServiceSessionTest, ASessionWithOtherCookiesKeepsSiteAndTimeout) {
  session.log_in("worker01");
  session.set_timeout_seconds(1);
  sim.change_scenario([](sim::Scenario& s) {
    s.extra_header_lines = {"Set-Cookie: seen=1; path=/"};
    s.fault = sim::Fault::kDelay;
    s.fault_path = "/member/view/";
    s.delay = milliseconds(2500);  // past the session's time-out, well before the default's
  });
  ServiceSession captured = session.with_cookies("ASP.NET_SessionId=captured");

  const Answer member = run(captured.get("/member/"));
  const Answer held = run(captured.get("/member/view/choiceBuyer.aspx?flag=0&itemId=17"));

  EXPECT_EQ(member.status_text, "200 OK");
  ASSERT_EQ(sim.requests().size(), 2u);
  expect_workflow_headers(sim.requests()[0], "ASP.NET_SessionId=captured");
  EXPECT_EQ(held.status_text, gbk("712 服务器未响应!")) << "the session's time-out did not go with it";
  EXPECT_EQ(held.failure_cause, gbk("超时"));
  EXPECT_EQ(captured.cookies(), "seen=1; ASP.NET_SessionId=captured");
  EXPECT_EQ(captured.login(), LoginState{});
  EXPECT_EQ(session.cookies(), kSessionCookie);
  EXPECT_EQ(session.login(), LoginState{.account_name = "worker01"});
}

}  // namespace
}  // namespace qtf
