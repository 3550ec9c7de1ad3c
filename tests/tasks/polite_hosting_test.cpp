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

// Puts the slow-down on each request of a tick in turn, and checks that nothing is sent after it,
// that the next wait follows the answer, and that the status bar names the time and the code.
TEST_F(PoliteHostingTest, ASlowDownOnAnyHostingRequestEndsTheTickAndSetsTheNextWait) {
  struct Case {
    const char* name;
    const char* path;
    sim::StandIn answer;
    bool early_buyer_page;
    std::vector<std::string> requests;  // in any order: the early buyer page goes out beside the check
    // Empty when the hall itself is slowed down, as no row gets listed then. Two empty texts mean
    // that both tasks were listed but neither got a status.
    std::vector<Text> statuses;
    long long next_wait_ms;
    const char* status_bar;  // UTF-8
  };
  // The clock stands at 22:13:20 in every case. Retry-After "6" gives 6000 ms and 22:13:26, the
  // date 22:13:50 gives 30000 ms, and without the header the 1000 ms period is doubled to 2000 ms.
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
    // A fresh host and a zero period keep one case's slow-down from lengthening the wait of the
    // next.
    flow.polite = PoliteHost();
    flow.early_buyer_page = c.early_buyer_page;
    window.period = 0;
    sim.change_scenario([&](sim::Scenario& s) { s.default_check_msg = c.statuses.empty() ? "checked" : "nolifang"; });
    on_hosting_clicked(flow);
    // The post-back's stand-in must not hit the buyer page before it: only POSTs meet it.
    if (std::string(c.path).find("itemId") != std::string::npos) {
      sim.change_scenario([&](sim::Scenario& s) {
        s.fault_for_request = [answer = c.answer](const sim::RecordedRequest& r) {
          // An empty choice means no fault, so the check, which is a POST too, and the GET of the
          // buyer page are answered normally.
          if (r.method() != "POST" || !r.target().starts_with("/member/view/")) return sim::FaultChoice{};
          return sim::FaultChoice{.fault = sim::Fault::kStandIn, .stand_in = answer};
        };
      });
    } else {
      stand_in(c.path, c.answer);
    }
    // Drops whatever was recorded before, so that the tick's own requests are compared.
    sim.clear_requests();

    // Runs the tick directly instead of through the timer, so no time passes and the expected
    // clock times hold.
    run(auto_grab_tick(flow));

    std::vector<std::string> requests = new_requests();
    std::vector<std::string> expected = c.requests;
    // Both lists are sorted because an early buyer page and the check may arrive in either order.
    std::sort(requests.begin(), requests.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(requests, expected);
    std::vector<Text> statuses = window.column(kStatusColumn);
    if (c.statuses.empty()) EXPECT_TRUE(window.rows.empty());
    else EXPECT_EQ(statuses, c.statuses);
    EXPECT_EQ(window.period, c.next_wait_ms);
    EXPECT_TRUE(contains(shown_status(), gbk(c.status_bar))) << shown_status();
    EXPECT_TRUE(window.notices.empty()) << "shorter than a minute: the status bar only";
    // Left in place, this function would go on answering the post-backs of a later case.
    sim.change_scenario([](sim::Scenario& s) { s.fault_for_request = nullptr; });
    service_well();
  }
}

TEST_F(PoliteHostingTest, A503RunDoublesToAMinuteAndTheFirstGoodAnswerBringsThePeriodBack) {
  on_hosting_clicked(flow);
  stand_in("/member/taskHall/", {.status = 503});
  std::vector<long long> waits;
  // Every answer is a 503 without Retry-After, so the wait doubles from the 1000 ms period: 2000,
  // 4000 and so on to 32000. The sixth would be 64000 and is cut to 60000, where it stays.
  for (int tick = 0; tick < 7; ++tick) {
    tick_on_timer();
    waits.push_back(window.period);
  }
  EXPECT_EQ(waits, (std::vector<long long>{2000, 4000, 8000, 16000, 32000, 60000, 60000}));
  // Sure to last a minute at the fifth answer (2 + 4 + 8 + 16 + 32 s): told once.
  ASSERT_EQ(notice_kinds(), std::vector<HostingNoticeKind>{HostingNoticeKind::kSlowDown});
  EXPECT_EQ(window.notices[0].status, 503);
  for (const std::string& line : new_requests()) EXPECT_EQ(line, kHall) << "nothing but the hall while slowed";

  service_well();
  tick_on_timer();
  // One good answer restores the full pace at once; the wait does not step back down through the
  // halves.
  EXPECT_EQ(window.period, 1000);
  EXPECT_EQ(window.column(kStatusColumn), (std::vector<Text>{"checked", "checked"}));
  EXPECT_EQ(notice_kinds(), (std::vector<HostingNoticeKind>{HostingNoticeKind::kSlowDown,
                                                            HostingNoticeKind::kSlowDownOver}));
  EXPECT_FALSE(contains(shown_status(), gbk("服务要求放慢"))) << shown_status();
}

TEST_F(PoliteHostingTest, AClickOfStartHostingNeverShortensAWaitTheServiceAskedFor) {
  on_hosting_clicked(flow);
  stand_in("/member/taskHall/", {.status = 429, .retry_after = "60"});
  tick_on_timer();
  ASSERT_EQ(window.period, 60000);

  // Ten of the sixty seconds go by, so the click may set only the remaining 50000 ms. The time
  // shown stays 22:14:21, which is the tick at 22:13:21 plus 60 s.
  pass(10s);
  on_hosting_clicked(flow);
  EXPECT_EQ(window.period, 50000);
  EXPECT_TRUE(contains(shown_status(), gbk("服务要求放慢 · 22:14:21 再试（429）"))) << shown_status();

  // Stopping is different from a second start: it sets the timer to 0 and takes the slow-down off
  // the status bar.
  on_stop_hosting_clicked(flow);
  EXPECT_EQ(window.period, 0);
  EXPECT_FALSE(contains(shown_status(), gbk("服务要求放慢"))) << shown_status();
}

TEST_F(PoliteHostingTest, AVerificationPageIsToldOnceByItsTitleAndSoIsTheHallsReturn) {
  std::vector<Text> learnt;
  // Collects every title reported, so that the end of the test can prove a single report over two
  // good ticks.
  flow.polite.hall_title_learnt = [&](const Text& title) { learnt.push_back(title); };
  on_hosting_clicked(flow);
  stand_in("/member/taskHall/", {.page = sim::StandInPage::kVerification});

  tick_on_timer();
  EXPECT_EQ(new_requests(), std::vector<std::string>{kHall}) << "neither tasks nor the member page are asked";
  ASSERT_EQ(notice_kinds(), std::vector<HostingNoticeKind>{HostingNoticeKind::kOtherPage});
  EXPECT_EQ(window.notices[0].page_title, gbk("安全验证"));
  // Another page is backed off from like a 503 without Retry-After: 2000 ms now, then 4000 ms
  // after the next tick.
  EXPECT_EQ(window.period, 2000);
  EXPECT_TRUE(contains(shown_status(), gbk("页面异常 · 任务大厅变成了“安全验证”页面，22:13:23 再试"))) << shown_status();

  tick_on_timer();
  EXPECT_EQ(window.notices.size(), 1u) << "told once";
  EXPECT_EQ(window.period, 4000);

  service_well();
  tick_on_timer();
  EXPECT_EQ(notice_kinds(), (std::vector<HostingNoticeKind>{HostingNoticeKind::kOtherPage,
                                                            HostingNoticeKind::kHallBack}));
  EXPECT_EQ(window.period, 1000);
  EXPECT_EQ(window.column(kStatusColumn), (std::vector<Text>{"checked", "checked"}));
  EXPECT_FALSE(contains(shown_status(), gbk("任务大厅变成了"))) << shown_status();
  // A second good tick, to show that a title already learnt is not reported again.
  tick_on_timer();
  EXPECT_EQ(learnt, std::vector<Text>{gbk("任务大厅 - 栖桐坊")}) << "learnt from the hall with rows, once";
}

TEST_F(PoliteHostingTest, AnEmptyHallIsNeverTakenForAnotherPage) {
  // Without rows the title is the only other sign of the hall, and here it is made to differ from
  // the learnt one; that mismatch must not raise a notice or slow the timer.
  use_tasks({});
  flow.polite.hall_title = gbk("接单中心");  // learnt before the service renamed its hall back
  on_hosting_clicked(flow);
  for (int tick = 0; tick < 3; ++tick) tick_on_timer();
  EXPECT_TRUE(window.notices.empty());
  EXPECT_EQ(window.period, 1000);
  // The wait is the same after each tick, so the running timer is left alone and not started
  // again.
  EXPECT_EQ(window.timer_starts, 1) << "the timer kept its rhythm";
  EXPECT_FALSE(window.shown_statuses.back().slowed_down);
}

TEST_F(PoliteHostingTest, RandomWaitsAreDrawnAroundThePeriodAndOffKeepsTheTimersRhythm) {
  struct Case {
    const char* name;
    bool random;
    std::vector<double> draws;
    std::vector<long long> waits;  // at 开始托管, then after each of two ticks
    int timer_starts;
  };
  // The wait is the period times 0.5 plus the draw: for 1000 ms, a draw of 0.0 gives 500, 0.75
  // gives 1250 and 0.5 gives 1000. Each drawn wait starts the timer anew, hence three starts
  // against one.
  const Case cases[] = {
      {"off", false, {}, {1000, 1000, 1000}, 1},
      {"on", true, {0.0, 0.75, 0.5}, {500, 1250, 1000}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t next_draw = 0;
    flow.polite = PoliteHost();
    // at() throws when more numbers are drawn than listed, so the "off" case, with an empty list,
    // also proves that nothing is drawn.
    flow.polite.pace = HostingPace([&] { return c.draws.at(next_draw++); });
    flow.polite.set_random_intervals(c.random);
    window.period = 0;
    window.timer_starts = 0;
    std::vector<long long> waits;
    on_hosting_clicked(flow);
    waits.push_back(window.period);
    for (int tick = 0; tick < 2; ++tick) {
      tick_on_timer();
      waits.push_back(window.period);
    }
    EXPECT_EQ(waits, c.waits);
    EXPECT_EQ(window.timer_starts, c.timer_starts);
  }
}

TEST_F(PoliteHostingTest, ATaskRefusedForALastingReasonRestsUntilItsTimeOrTheNextStart) {
  flow.polite.rest.set_length(5min);
  // Task 17 alone gets the lasting refusal; 18 keeps the default answer and shows that other tasks
  // go on being tried.
  sim.change_scenario([](sim::Scenario& s) { s.check_msg = {{"17", "该任务需要视频认证"}}; });
  on_hosting_clicked(flow);
  // The first tick comes at 22:13:21, one period after the start, and the five minutes are counted
  // from there.
  const Text resting = gbk("该任务需要视频认证（冷却至 22:18:21）");

  tick_on_timer();
  EXPECT_EQ(window.column(kStatusColumn), (std::vector<Text>{resting, "checked"}));
  EXPECT_EQ(window.shown_statuses.back().tasks_tried, 2);
  // Called to discard the first tick's requests, as new_requests() gives those since its last
  // call.
  new_requests();

  tick_on_timer();
  // One check instead of two: 17 is still listed with its resting status but is not asked about.
  EXPECT_EQ(new_requests(), (std::vector<std::string>{kHall, kCheck}));
  EXPECT_EQ(window.column(kStatusColumn), (std::vector<Text>{resting, "checked"}));
  EXPECT_EQ(window.shown_statuses.back().tasks_tried, 1);

  // The click makes the next tick check 17 again, and its refusal then starts a new rest.
  on_hosting_clicked(flow);  // every rest ends
  tick_on_timer();
  EXPECT_EQ(new_requests(), (std::vector<std::string>{kHall, kCheck, kCheck}));

  pass(5min);  // the rest it took anew is over
  tick_on_timer();
  EXPECT_EQ(new_requests(), (std::vector<std::string>{kHall, kCheck, kCheck}));
}

// Each case runs two ticks: the first meets the scenario, and the second shows whether the task is
// checked again or left to rest.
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
         // The fault is used up by the first check, so the second tick's check can be answered.
         s.fault_count = 1;
       }, false},
      {"about the login", [](sim::Scenario& s) { s.check_msg = {{"17", "请先登录"}}; }, false},
  };
  use_tasks({{"17", "12.00", "3.50"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    flow.polite = PoliteHost();
    flow.polite.rest.set_length(5min);
    sim.change_scenario([&](sim::Scenario& s) {
      // The scenario outlives a case, so its lists are emptied before the next one fills in its
      // own.
      s.check_msg.clear();
      s.taken_tasks.clear();
      s.grabbable_tasks.clear();
      s.fault = sim::Fault::kNone;
      c.scenario(s);
    });
    on_hosting_clicked(flow);
    tick_on_timer();
    // From here a check would answer "checked", so a rest mark still shown after the second tick
    // can come only from the rest.
    sim.change_scenario([](sim::Scenario& s) { s.check_msg = {{"17", "checked"}}; });
    new_requests();
    tick_on_timer();
    const std::vector<std::string> requests = new_requests();
    // A resting task gets no check in the second tick, any other exactly one.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), kCheck), c.rests ? 0 : 1);
    EXPECT_EQ(contains(window.cell(0, kStatusColumn), gbk("（冷却至")), c.rests) << window.cell(0, kStatusColumn);
  }
}

}  // namespace
}  // namespace qtf
