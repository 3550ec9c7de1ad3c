// The simulator's stand-in answers seen from a plain socket: a chosen status with its
// Retry-After line, or a page that is not the one asked for, on the path chosen, for a count
// of requests or a while, per request, and from the command line of build/sitesim.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "raw_client.h"
#include "site_simulator.h"
#include "sitesim_options.h"

namespace qtf::sim {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kHall = "/member/taskHall/";
constexpr std::string_view kVerificationTitle = "<title>\xb0\xb2\xc8\xab\xd1\xe9\xd6\xa4</title>";  // 安全验证
constexpr std::string_view kMaintenanceTitle = "<title>\xcf\xb5\xcd\xb3\xce\xac\xbb\xa4</title>";   // 系统维护
// Has no closing tag, so it matches a title that starts with these bytes, whatever follows them.
constexpr std::string_view kHallTitle = "<title>\xc8\xce\xce\xf1\xb4\xf3\xcc\xfc";                 // 任务大厅

bool is_hall(const Answer& answer) {
  return answer.status_line() == "HTTP/1.1 200 OK" && answer.body.find(kHallTitle) != std::string::npos;
}

class StandInTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sim.start()); }

  // The scenario's fault becomes this stand-in on path.
  void stand_in(const StandIn& answer, std::string_view path, const std::function<void(Scenario&)>& more = {}) {
    sim.change_scenario([&](Scenario& s) {
      s.fault = Fault::kStandIn;
      s.stand_in = answer;
      // The path is matched against request targets by the simulator; an empty one covers every
      // path.
      s.fault_path = path;
      // Runs last, so it can add limits to the fields set above. Fields not set here keep their
      // values from earlier calls, limits included. An empty function must not be called, as that
      // would throw.
      if (more) more(s);
    });
  }

  SiteSimulator sim;
};

// Sends GET and HEAD for each case, since status and headers must be the same for both. A case
// that sets only a page expects 200; one that sets only a status expects a page naming that
// status.
TEST_F(StandInTest, AnswersTheStatusRetryAfterAndPageChosen) {
  struct Case {
    const char* name;
    StandIn answer;
    std::string status_line;
    std::string page_mark;  // found in the body
  };
  const std::vector<Case> cases = {
      {"a slow-down in seconds", {.status = 429, .retry_after = "6"}, "HTTP/1.1 429 Too Many Requests",
       "<h1>429 Too Many Requests</h1>"},
      {"a slow-down until a date", {.status = 503, .retry_after = "Sun, 06 Nov 1994 08:49:37 GMT"},
       "HTTP/1.1 503 Service Unavailable", "<h1>503 Service Unavailable</h1>"},
      {"a slow-down without Retry-After", {.status = 503}, "HTTP/1.1 503 Service Unavailable", "<h1>503"},
      {"a verification page sent with 200", {.page = StandInPage::kVerification}, "HTTP/1.1 200 OK",
       std::string(kVerificationTitle)},
      {"a maintenance page sent with 503 and Retry-After",
       {.status = 503, .retry_after = "120", .page = StandInPage::kMaintenance}, "HTTP/1.1 503 Service Unavailable",
       std::string(kMaintenanceTitle)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stand_in(c.answer, kHall);
    for (const std::string_view method : {"GET", "HEAD"}) {
      SCOPED_TRACE(method);
      const Answer answer = send_and_read(sim, request_bytes(method, kHall, kSession));
      EXPECT_EQ(answer.status_line(), c.status_line);
      EXPECT_TRUE(answer.has_line("Content-Type: text/html; charset=gb2312")) << answer.head;
      // An empty retry_after must leave the header out altogether, so the whole head is searched
      // for the name.
      if (c.answer.retry_after.empty()) {
        EXPECT_EQ(answer.head.find("Retry-After"), std::string::npos) << answer.head;
      } else {
        EXPECT_TRUE(answer.has_line("Retry-After: " + c.answer.retry_after)) << answer.head;
      }
      // A HEAD answer carries no body, so there is no page to look for.
      if (method == "GET") {
        EXPECT_TRUE(answer.complete);
        EXPECT_NE(answer.body.find(c.page_mark), std::string::npos) << answer.body;
      }
    }
    // Other paths answer as usual meanwhile.
    EXPECT_EQ(get(sim, "/member/").status_line(), "HTTP/1.1 200 OK");
  }
}

TEST_F(StandInTest, AnyPathOrEveryPathCanStandIn) {
  // "/Ajax/" covers the longer target "/Ajax/Task.ashx" but leaves the hall alone.
  stand_in({.status = 429, .retry_after = "3"}, "/Ajax/");
  EXPECT_EQ(post(sim, "/Ajax/Task.ashx", "action=checkRobTask&itemId=17").status_line(),
            "HTTP/1.1 429 Too Many Requests");
  EXPECT_TRUE(is_hall(get(sim, kHall)));

  stand_in({.status = 503}, "");
  for (const std::string_view target : {"/login", "/member/", "/member/taskHall/", "/no/such/page"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(get(sim, target).status_line(), "HTTP/1.1 503 Service Unavailable");
  }
}

TEST_F(StandInTest, AnswersNormallyAgainAfterTheCountOfRequests) {
  stand_in({.status = 429, .retry_after = "6"}, kHall, [](Scenario& s) { s.fault_count = 2; });
  EXPECT_EQ(get(sim, "/member/").status_line(), "HTTP/1.1 200 OK");  // another path spends none
  EXPECT_EQ(get(sim, kHall).status_line(), "HTTP/1.1 429 Too Many Requests");
  EXPECT_EQ(get(sim, kHall).status_line(), "HTTP/1.1 429 Too Many Requests");
  const Answer after = get(sim, kHall);
  EXPECT_TRUE(is_hall(after)) << after.head;
  EXPECT_EQ(after.head.find("Retry-After"), std::string::npos);
  EXPECT_EQ(sim.scenario().fault, Fault::kNone);
}

TEST_F(StandInTest, AnswersOnlyWithinItsWhileAndNormallyOnceItIsOver) {
  // Requests are timed by their arrival, after the scenario was set.
  stand_in({.page = StandInPage::kVerification}, kHall, [](Scenario& s) { s.fault_from = Clock::now() + 1h; });
  EXPECT_TRUE(is_hall(get(sim, kHall)));  // not yet

  stand_in({.page = StandInPage::kVerification}, kHall, [](Scenario& s) {
    s.fault_from = Clock::now();
    s.fault_until = Clock::now() + 1h;
  });
  EXPECT_NE(get(sim, kHall).body.find(kVerificationTitle), std::string::npos);
  EXPECT_NE(get(sim, kHall).body.find(kVerificationTitle), std::string::npos);

  // Moves only the end of the span, so the test need not wait an hour; fault, page and path stay
  // as they were.
  sim.change_scenario([](Scenario& s) { s.fault_until = Clock::now(); });
  EXPECT_TRUE(is_hall(get(sim, kHall)));  // over, and spent
  EXPECT_EQ(sim.scenario().fault, Fault::kNone);
}

TEST_F(StandInTest, APerRequestChoiceStandsInForTheRequestsItPicks) {
  // The callback holds this counter by reference, so it must outlive the requests sent below.
  std::atomic<int> hall_requests = 0;
  sim.change_scenario([&](Scenario& s) {
    s.fault_for_request = [&](const RecordedRequest& r) {
      // The path is tested first, so requests for other targets do not advance the count. Hall
      // requests 1 and 3 are odd and get a default FaultChoice, meaning a normal answer; request 2
      // gets the 429.
      if (r.target() != kHall || ++hall_requests % 2 == 1) return FaultChoice{};
      return FaultChoice{.fault = Fault::kStandIn, .stand_in = {.status = 429, .retry_after = "1"}};
    };
  });
  EXPECT_TRUE(is_hall(get(sim, kHall)));
  const Answer second = get(sim, kHall);
  EXPECT_EQ(second.status_line(), "HTTP/1.1 429 Too Many Requests");
  EXPECT_TRUE(second.has_line("Retry-After: 1"));
  EXPECT_TRUE(is_hall(get(sim, kHall)));
}

TEST(SitesimOptions, ReadTheCommandLineOrRefuseIt) {
  struct Case {
    std::vector<std::string> args;
    bool valid;
  };
  const Case cases[] = {
      {{}, true},
      {{"--port", "0", "--scenario", "empty", "--login-user", "bob"}, true},
      {{"--status", "429", "--retry-after", "6", "--path", "/member/taskHall/"}, true},
      {{"--page", "maintenance", "--status", "503", "--after-seconds", "30", "--for-seconds", "60"}, true},
      {{"--page", "verification", "--for-requests", "5"}, true},
      {{"--port"}, false},
      {{"--port", "65536"}, false},
      {{"--port", "-1"}, false},
      {{"--scenario", "busy"}, false},
      {{"--status", "42"}, false},
      {{"--status", "600"}, false},
      {{"--status", "429x"}, false},
      {{"--page", "captcha"}, false},
      {{"--retry-after", "6"}, false},          // nothing to stand in with
      {{"--path", "/member/", "--for-seconds", "5"}, false},
      {{"--status", "429", "--for-requests", "0"}, false},
      {{"--status", "429", "--for-seconds", "ten"}, false},
      {{"--status", "429", "--after-seconds", "99999999999"}, false},
      {{"--verbose", "1"}, false},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += arg + " ";
    SCOPED_TRACE(line);
    EXPECT_EQ(parse_sitesim_options(c.args).has_value(), c.valid);
  }
  // The numbers all differ (30, 60, 4, 18081), so a value stored in the wrong field shows up.
  const auto options = parse_sitesim_options(
      {"--status", "503", "--retry-after", "Sun, 06 Nov 1994 08:49:37 GMT", "--page", "maintenance", "--path", "/m/",
       "--after-seconds", "30", "--for-seconds", "60", "--for-requests", "4", "--port", "18081"});
  // Stops here if parsing failed, because the lines below dereference the optional; the nested
  // stand_in is guarded likewise.
  ASSERT_TRUE(options);
  EXPECT_EQ(options->listen.port, 18081);
  ASSERT_TRUE(options->stand_in);
  EXPECT_EQ(options->stand_in->status, 503);
  EXPECT_EQ(options->stand_in->retry_after, "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(options->stand_in->page, StandInPage::kMaintenance);
  EXPECT_EQ(options->stand_in_path, "/m/");
  EXPECT_EQ(options->stand_in_after, 30s);
  EXPECT_EQ(options->stand_in_span, 60s);
  EXPECT_EQ(options->stand_in_count, 4);
}

TEST(SitesimOptions, TheDemoScenarioStandsInAsTheCommandLineSays) {
  struct Case {
    const char* name;
    Clock::duration since_start;  // how long the simulator has run when the requests come
    int stand_ins;                // hall requests answered with the verification page, of three
  };
  // With --after-seconds 10 and --for-seconds 20, 0 s is too early, 15 s is inside, and 45 s is
  // beyond even 10 + 20.
  const Case cases[] = {
      {"before --after-seconds", 0s, 0},
      {"within the while: two requests, then normal", 15s, 2},
      {"after --for-seconds", 45s, 0},
  };
  const auto options = parse_sitesim_options({"--scenario", "demo", "--page", "verification", "--path",
                                              "/member/taskHall/", "--after-seconds", "10", "--for-seconds", "20",
                                              "--for-requests", "2", "--port", "0"});
  ASSERT_TRUE(options);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new simulator for each case keeps a spent count from carrying over into the next.
    SiteSimulator sim(options->listen);
    // Puts the start in the past instead of sleeping: 15 s of running time is a start 15 s ago.
    sim.set_scenario(scenario_of(*options, Clock::now() - c.since_start));
    ASSERT_TRUE(sim.start());
    int stand_ins = 0;
    // Three requests are one more than --for-requests 2, so the middle case also sees the return
    // to normal.
    for (int i = 0; i < 3; ++i) {
      const Answer answer = get(sim, kHall);
      if (answer.body.find(kVerificationTitle) != std::string::npos) {
        ++stand_ins;
      } else {
        EXPECT_TRUE(is_hall(answer)) << answer.head;
      }
    }
    EXPECT_EQ(stand_ins, c.stand_ins);
    EXPECT_FALSE(sim.scenario().tasks.empty());  // the demo's hall
  }
}

}  // namespace
}  // namespace qtf::sim
