// Hosting as a polite client, end to end against the simulator with both clocks in the
// test's hands: the service's 429 and 503 obeyed, a page in the hall's place told, random
// waits, and tasks refused for a lasting reason resting.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "page_fixtures.h"
#include "clocked_site_fixture.h"

namespace qtf {
namespace {

using namespace std::chrono_literals;

// Requests are compared as method and target, so the buyer page and the post-back differ by their
// method alone.
const char* const kHall = "GET /member/taskHall/";
const char* const kCheck = "POST /Ajax/Task.ashx";
const char* const kBuyerPage = "GET /member/view/choiceBuyer.aspx?flag=0&itemId=17";
const char* const kPostBack = "POST /member/view/choiceBuyer.aspx?flag=0&itemId=17";

class PoliteHostingTest : public ClockedSiteTest {
 protected:
  void SetUp() override {
    ClockedSiteTest::SetUp();
    // Two tasks, so that a test can see whether a tick goes on to 18 after something happened with
    // 17.
    use_tasks({{"17", "12.00", "3.50"}, {"18", "13.00", "4.00"}});
  }

  // Only the stand-in answer for requests under path, until the scenario changes again.
  void stand_in(const std::string& path, sim::StandIn answer) {
    // The fault stays in force for every later request under path, so a test calls service_well()
    // before it expects good answers.
    sim.change_scenario([&](sim::Scenario& s) {
      s.fault = sim::Fault::kStandIn;
      s.fault_path = path;
      s.stand_in = answer;
    });
  }
  void service_well() {
    // Clears the general fault only; a fault_for_request function has to be removed separately.
    sim.change_scenario([](sim::Scenario& s) { s.fault = sim::Fault::kNone; });
  }
  // Needs at least one status shown already, since back() on an empty list is undefined.
  Text shown_status() const { return hosting_status_text(window.shown_statuses.back()); }
};

bool contains(const Text& text, const Text& piece) { return text.find(piece) != Text::npos; }

TEST_F(PoliteHostingTest, ASlowDownOnAnyHostingRequestEndsTheTickAndSetsTheNextWait) {
  struct Case {
    const char* name;
    const char* path;
    sim::StandIn answer;
    bool early_buyer_page;
    std::vector<std::string> requests;  // in any order: the early buyer page goes out beside the check
    std::vector<Text> statuses;
    long long next_wait_ms;
    const char* status_bar;  // UTF-8
  };
  const std::vector<Case> cases = {
      {"the hall, Retry-After in seconds", "/member/taskHall/", {.status = 429, .retry_after = "6"}, false,
       {kHall}, {}, 6000, "服务要求放慢 · 22:13:26 再试（429）"},
      {"the hall, Retry-After as a date", "/member/taskHall/",
       {.status = 503, .retry_after = "Tue, 14 Nov 2023 22:13:50 GMT"}, false, {kHall}, {}, 30000,
       "服务要求放慢 · 22:13:50 再试（503）"},
      {"the hall, no Retry-After: twice the period", "/member/taskHall/", {.status = 503}, false, {kHall}, {}, 2000,
       "服务要求放慢 · 22:13:22 再试（503）"},
      {"the check: task 18 is not tried", "/Ajax/", {.status = 429, .retry_after = "6"}, false, {kHall, kCheck},
       {"", ""}, 6000, "服务要求放慢 · 22:13:26 再试（429）"},
      {"the buyer page", "/member/view/", {.status = 503, .retry_after = "12"}, false,
       {kHall, kCheck, kBuyerPage}, {"nolifang", ""}, 12000, "服务要求放慢 · 22:13:32 再试（503）"},
      {"the early buyer page", "/member/view/", {.status = 429, .retry_after = "6"}, true,
       {kHall, kCheck, kBuyerPage}, {"nolifang", ""}, 6000, "服务要求放慢 · 22:13:26 再试（429）"},
      {"the post-back", "/member/view/choiceBuyer.aspx?flag=0&itemId=17", {.status = 429}, false,
       {kHall, kCheck, kBuyerPage, kPostBack}, {"nolifang", ""}, 2000, "服务要求放慢 · 22:13:22 再试（429）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clocks = ManualClocks(kWallStart - 1);  // the tick at kWallStart
    TaskWorkflow case_flow(window, session, clocks);
    case_flow.set_early_buyer_page(c.early_buyer_page);
    sim.change_scenario([&](sim::Scenario& s) { s.default_check_msg = c.statuses.empty() ? "checked" : "nolifang"; });
    ASSERT_TRUE(start_hosting(case_flow));
    // The post-back's stand-in must not hit the buyer page before it: only POSTs meet it.
    if (std::string(c.path).find("itemId") != std::string::npos) {
      sim.change_scenario([&](sim::Scenario& s) {
        s.fault_for_request = [answer = c.answer](const sim::RecordedRequest& r) {
          if (r.method() != "POST" || !r.target().starts_with("/member/view/")) return sim::FaultChoice{};
          return sim::FaultChoice{.fault = sim::Fault::kStandIn, .stand_in = answer};
        };
      });
    } else {
      stand_in(c.path, c.answer);
    }
    sim.clear_requests();

    tick(case_flow);

    std::vector<std::string> requests = new_requests();
    std::vector<std::string> expected = c.requests;
    std::sort(requests.begin(), requests.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(requests, expected);
    std::vector<Text> statuses = window.column(kStatusColumn);
    if (c.statuses.empty()) EXPECT_TRUE(window.rows.empty());
    else EXPECT_EQ(statuses, c.statuses);
    EXPECT_EQ(timer_wait(), std::chrono::milliseconds(c.next_wait_ms));
    EXPECT_TRUE(contains(shown_status(), gbk(c.status_bar))) << shown_status();
    EXPECT_TRUE(window.notices.empty()) << "shorter than a minute: the status bar only";
    sim.change_scenario([](sim::Scenario& s) { s.fault_for_request = nullptr; });
    service_well();
  }
}

// The service asks for a wait in an answer that comes late in the tick: the next request of
// any kind goes out no sooner than the wait after that answer, whatever the period.
TEST_F(PoliteHostingTest, AWaitAskedForLateInATickIsKeptToItsEnd) {
  struct Case {
    const char* name;
    const char* period;
    sim::StandIn answer;
    HostingClock::duration next_after_answer;
    bool held;  // the next tick waits for the service, not for the period
  };
  const Case cases[] = {
      {"Retry-After equal to the period", "1", {.status = 429, .retry_after = "1"}, 1s, true},
      {"Retry-After longer than the period", "1", {.status = 429, .retry_after = "3"}, 3s, true},
      {"Retry-After shorter than the period: the period from the tick's start", "5",
       {.status = 503, .retry_after = "1"}, 4200ms, false},
      {"no Retry-After: twice the period", "1", {.status = 503}, 2s, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaskWorkflow case_flow(window, session, clocks);
    window.boxes[FilterBox::kPeriod] = c.period;
    ASSERT_TRUE(start_hosting(case_flow));
    // The check is answered 800 ms after it was sent.
    sim.change_scenario([&](sim::Scenario& s) {
      s.fault_for_request = [&, answer = c.answer](const sim::RecordedRequest& r) {
        if (!r.target().starts_with("/Ajax/")) return sim::FaultChoice{};
        clocks.pass(800ms);
        return sim::FaultChoice{.fault = sim::Fault::kStandIn, .stand_in = answer};
      };
    });
    tick(case_flow);
    const HostingClock::time_point answered = clocks.peek();
    EXPECT_EQ(new_requests(), (std::vector<std::string>{kHall, kCheck}));
    EXPECT_EQ(window.timer_at, answered + c.next_after_answer);

    // A timer that fired at the old rhythm, or a wake-up while the wait runs, sends
    // nothing before then.
    clocks.pass_to(answered + c.next_after_answer - 1ms);
    run(case_flow.timer_fired());
    if (c.held) {
      case_flow.system_woke(1s);
      run(case_flow.timer_fired());
    }
    EXPECT_TRUE(new_requests().empty());
    EXPECT_EQ(window.timer_at, answered + c.next_after_answer);
    sim.change_scenario([](sim::Scenario& s) { s.fault_for_request = nullptr; });
    tick(case_flow);
    EXPECT_EQ(new_requests().front(), kHall) << "then hosting goes on";
    case_flow.stop_hosting_clicked();
  }
}

TEST_F(PoliteHostingTest, A503RunDoublesToAMinuteAndTheFirstGoodAnswerBringsThePeriodBack) {
  flow.hosting_clicked();
  stand_in("/member/taskHall/", {.status = 503});
  std::vector<HostingClock::duration> waits;
  for (int ticks = 0; ticks < 7; ++ticks) {
    tick();
    waits.push_back(timer_wait());
  }
  EXPECT_EQ(waits, (std::vector<HostingClock::duration>{2s, 4s, 8s, 16s, 32s, 60s, 60s}));
  // Sure to last a minute at the fifth answer (2 + 4 + 8 + 16 + 32 s): told once.
  ASSERT_EQ(notice_kinds(), std::vector<HostingNoticeKind>{HostingNoticeKind::kSlowDown});
  EXPECT_EQ(window.notices[0].status, 503);
  for (const std::string& line : new_requests()) EXPECT_EQ(line, kHall) << "nothing but the hall while slowed";

  service_well();
  tick();
  EXPECT_EQ(timer_wait(), 1s);
  EXPECT_EQ(window.column(kStatusColumn), (std::vector<Text>{"checked", "checked"}));
  EXPECT_EQ(notice_kinds(), (std::vector<HostingNoticeKind>{HostingNoticeKind::kSlowDown,
                                                            HostingNoticeKind::kSlowDownOver}));
  EXPECT_FALSE(contains(shown_status(), gbk("服务要求放慢"))) << shown_status();
}

TEST_F(PoliteHostingTest, AClickOfStartHostingNeverShortensAWaitTheServiceAskedFor) {
  flow.hosting_clicked();
  stand_in("/member/taskHall/", {.status = 429, .retry_after = "60"});
  tick();
  ASSERT_EQ(timer_wait(), 60s);

  pass(10s);
  flow.hosting_clicked();
  EXPECT_EQ(timer_wait(), 50s);
  EXPECT_TRUE(contains(shown_status(), gbk("服务要求放慢 · 22:14:21 再试（429）"))) << shown_status();

  window.boxes[FilterBox::kPeriod] = "2";  // another period: the wait still holds
  flow.hosting_clicked();
  EXPECT_EQ(timer_wait(), 50s);

  flow.stop_hosting_clicked();
  EXPECT_FALSE(window.timer_at.has_value());
  EXPECT_TRUE(contains(shown_status(), gbk("已停止托管 · 22:14:21 再试（429）"))) << "still held: " << shown_status();
  new_requests();
  run(flow.refresh_clicked());
  EXPECT_TRUE(new_requests().empty()) << "a refresh waits too";
}

TEST_F(PoliteHostingTest, AVerificationPageIsToldOnceByItsTitleAndSoIsTheHallsReturn) {
  std::vector<Text> learnt;
  flow.set_hall_title("", [&](const Text& title) { learnt.push_back(title); });
  flow.hosting_clicked();
  stand_in("/member/taskHall/", {.page = sim::StandInPage::kVerification});

  tick();
  EXPECT_EQ(new_requests(), std::vector<std::string>{kHall}) << "neither tasks nor the member page are asked";
  ASSERT_EQ(notice_kinds(), std::vector<HostingNoticeKind>{HostingNoticeKind::kOtherPage});
  EXPECT_EQ(window.notices[0].page_title, gbk("安全验证"));
  EXPECT_EQ(timer_wait(), 2s);
  EXPECT_TRUE(contains(shown_status(), gbk("页面异常 · 任务大厅变成了“安全验证”页面，22:13:23 再试"))) << shown_status();

  tick();
  EXPECT_EQ(window.notices.size(), 1u) << "told once";
  EXPECT_EQ(timer_wait(), 4s);

  service_well();
  tick();
  EXPECT_EQ(notice_kinds(), (std::vector<HostingNoticeKind>{HostingNoticeKind::kOtherPage,
                                                            HostingNoticeKind::kHallBack}));
  EXPECT_EQ(timer_wait(), 1s);
  EXPECT_EQ(window.column(kStatusColumn), (std::vector<Text>{"checked", "checked"}));
  EXPECT_FALSE(contains(shown_status(), gbk("任务大厅变成了"))) << shown_status();
  tick();
  EXPECT_EQ(learnt, std::vector<Text>{gbk("任务大厅 - 栖桐坊")}) << "learnt from the hall with rows, once";
}

TEST_F(PoliteHostingTest, AnEmptyHallIsNeverTakenForAnotherPage) {
  use_tasks({});
  flow.set_hall_title(gbk("接单中心"), nullptr);  // learnt before the service renamed its hall back
  flow.hosting_clicked();
  for (int ticks = 0; ticks < 3; ++ticks) tick();
  EXPECT_TRUE(window.notices.empty());
  EXPECT_EQ(timer_wait(), 1s);
  EXPECT_FALSE(window.shown_statuses.back().slowed_down);
}

TEST_F(PoliteHostingTest, ATaskRefusedForALastingReasonRestsUntilItsTimeOrTheNextStart) {
  flow.set_rest_length(5min);
  sim.change_scenario([](sim::Scenario& s) { s.check_msg = {{"17", "该任务需要视频认证"}}; });
  flow.hosting_clicked();
  const Text resting = gbk("该任务需要视频认证（冷却至 22:18:21）");

  tick();
  EXPECT_EQ(window.column(kStatusColumn), (std::vector<Text>{resting, "checked"}));
  EXPECT_EQ(window.shown_statuses.back().tasks_tried, 2);
  new_requests();

  tick();
  EXPECT_EQ(new_requests(), (std::vector<std::string>{kHall, kCheck}));
  EXPECT_EQ(window.column(kStatusColumn), (std::vector<Text>{resting, "checked"}));
  EXPECT_EQ(window.shown_statuses.back().tasks_tried, 1);

  flow.hosting_clicked();  // every rest ends
  tick();
  EXPECT_EQ(new_requests(), (std::vector<std::string>{kHall, kCheck, kCheck}));

  pass(5min);  // the rest it took anew is over
  tick();
  EXPECT_EQ(new_requests(), (std::vector<std::string>{kHall, kCheck, kCheck}));
}

TEST_F(PoliteHostingTest, OnlyALastingRefusalMakesATaskRest) {
  struct Case {
    const char* name;
    void (*scenario)(sim::Scenario&);
    bool rests;
  };
  const Case cases[] = {
      {"video verification", [](sim::Scenario& s) { s.check_msg = {{"17", "该任务需要视频认证"}}; }, true},
      {"taken by another", [](sim::Scenario& s) {
         s.check_msg = {{"17", "nolifang"}};
         s.taken_tasks = {"17"};
       }, true},
      {"nolifang, the post-back failing", [](sim::Scenario& s) {
         s.check_msg = {{"17", "nolifang"}};
         s.grabbable_tasks = {"99"};
       }, false},
      {"the check failing", [](sim::Scenario& s) {
         s.check_msg = {{"17", "该任务需要视频认证"}};
         s.fault = sim::Fault::kEmptyReply;
         s.fault_path = "/Ajax/";
         s.fault_count = 1;
       }, false},
      {"about the login", [](sim::Scenario& s) { s.check_msg = {{"17", "请先登录"}}; }, false},
  };
  use_tasks({{"17", "12.00", "3.50"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaskWorkflow case_flow(window, session, clocks);
    case_flow.set_rest_length(5min);
    sim.change_scenario([&](sim::Scenario& s) {
      s.check_msg.clear();
      s.taken_tasks.clear();
      s.grabbable_tasks.clear();
      s.fault = sim::Fault::kNone;
      c.scenario(s);
    });
    ASSERT_TRUE(start_hosting(case_flow));
    tick(case_flow);
    sim.change_scenario([](sim::Scenario& s) { s.check_msg = {{"17", "checked"}}; });
    new_requests();
    tick(case_flow);
    const std::vector<std::string> requests = new_requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), kCheck), c.rests ? 0 : 1);
    EXPECT_EQ(contains(window.cell(0, kStatusColumn), gbk("（冷却至")), c.rests) << window.cell(0, kStatusColumn);
  }
}

}  // namespace
}  // namespace qtf
