#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "testing/manual_clocks.h"
#include "testing/memory_task_window.h"
#include "testing/poll_request_loop.h"
#include "testing/run_to_end.h"
#include "page_fixtures.h"
#include "site_fixture.h"
#include "tasks/hosting/task_workflow.h"
#include "testing/scoped_environment.h"

namespace qtf {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

std::vector<Text> statuses(const MemoryTaskWindow& window) { return window.column(kStatusColumn); }

// A workflow over a window in memory, logged in, with nothing listening at its site.
struct OfflineFlow {
  // The buttons sit behind the login gate, so without an account the clicks would only be refused.
  OfflineFlow() { session.log_in("worker01"); }

  // How long until the timer fires; nullopt while it is stopped.
  std::optional<HostingClock::duration> timer_wait() const {
    if (!window.timer_at) return std::nullopt;
    return *window.timer_at - clocks.peek();
  }

  ManualClocks clocks{1700000000};
  MemoryTaskWindow window;
  PollRequestLoop loop;
  ServiceSession session{loop.requests(), "http://127.0.0.1:9"};
  TaskWorkflow flow{window, session, clocks};
};

TEST(HostingClick, SetsThePeriodAndSavesTheFourValues) {
  struct Case {
    const char* seconds;
    long long period;
  };
  const std::vector<Case> cases = {
      {"0.5", 500}, {"1.5", 1500}, {"2.9999", 2999}, {"30", 30000}, {"abc", 0},
      {"", 0},      {"-3", 0},     {"0", 0},        {"99999999999", INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    OfflineFlow offline;
    MemoryTaskWindow& window = offline.window;
    TaskWorkflow& flow = offline.flow;
    window.boxes = {{FilterBox::kPriceLow, "10"},
                    {FilterBox::kPriceHigh, "20"},
                    {FilterBox::kMinReward, "3"},
                    {FilterBox::kPeriod, c.seconds}};

    flow.hosting_clicked();

    EXPECT_EQ(offline.timer_wait(), c.period > 0 ? std::optional<HostingClock::duration>(milliseconds(c.period))
                                                 : std::nullopt);
    const std::vector<std::pair<Text, Text>> saved = {
        {"je1", "10"}, {"je2", "20"}, {"yj", "3"}, {"pl", c.seconds}};
    EXPECT_EQ(window.saved_settings, saved);
  }
}

TEST(HostingClick, SavesTheValuesWithoutBlanksAround) {
  OfflineFlow offline;
  MemoryTaskWindow& window = offline.window;
  TaskWorkflow& flow = offline.flow;
  window.boxes = {{FilterBox::kPriceLow, " 10 "},
                  {FilterBox::kPriceHigh, "20\xA1\xA1"},  // a full-width blank after 20
                  {FilterBox::kMinReward, "  "},
                  {FilterBox::kPeriod, "\xA1\xA1" "30"}};

  flow.hosting_clicked();

  const std::vector<std::pair<Text, Text>> saved = {{"je1", "10"}, {"je2", "20"}, {"yj", ""}, {"pl", "30"}};
  EXPECT_EQ(window.saved_settings, saved);
}

// A second click with the same period keeps the tick that is due; another period puts
// the first tick a new period from the click.
TEST(HostingClick, OnlyANewPeriodMovesTheTickDue) {
  OfflineFlow offline;
  MemoryTaskWindow& window = offline.window;
  TaskWorkflow& flow = offline.flow;
  struct Case {
    const char* seconds;
    std::optional<milliseconds> due;  // since the first click
  };
  const std::vector<Case> cases = {{"1", milliseconds(1000)},   {"1", milliseconds(1000)}, {"1.0", milliseconds(1000)},
                                   {"2", milliseconds(2900)},   {"", std::nullopt},        {"2", milliseconds(3500)}};
  window.boxes = {{FilterBox::kPriceLow, "10"}, {FilterBox::kPriceHigh, "20"}};
  const HostingClock::time_point first_click = offline.clocks.peek();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    window.boxes[FilterBox::kPeriod] = c.seconds;
    flow.hosting_clicked();
    EXPECT_EQ(window.timer_at, c.due ? std::optional(first_click + *c.due) : std::nullopt);
    offline.clocks.pass(milliseconds(300));
  }
}

// The login gate: 开始托管 and 刷新任务列表 only tell the worker, unless an account was
// confirmed and the session has not been lost since.
TEST(LoginGate, ButtonsNeedALoginThatHolds) {
  struct Case {
    const char* name;
    LoginState login;
    bool passes;
  };
  const std::vector<Case> cases = {
      {"nobody logged in", {}, false},
      {"logged in", {.account_name = "worker01"}, true},
      {"session lost", {.account_name = "worker01", .lost = true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OfflineFlow offline;
    MemoryTaskWindow& window = offline.window;
    offline.session.log_in(c.login.account_name);
    offline.session.set_lost(c.login.lost);
    window.boxes = {{FilterBox::kPriceHigh, "20"}, {FilterBox::kPeriod, "5"}};

    offline.flow.hosting_clicked();
    EXPECT_TRUE(run_to_end(offline.loop, offline.flow.refresh_clicked()));

    EXPECT_EQ(window.login_refusals, c.passes ? 0 : 2);
    EXPECT_EQ(window.timer_at.has_value(), c.passes);
    EXPECT_EQ(window.saved_settings.empty(), !c.passes);
    EXPECT_EQ(window.clipboard_writes, c.passes ? 1 : 0) << "the refresh fetched the hall";
  }
}

// A bound that does not fit 32 bits is refused at the click, naming its box, like the
// login gate: nothing saved, the timer as it was. A fraction is dropped, and the status
// shows the bounds in force.
TEST(HostingClick, RefusesABoundBeyond32BitsAndShowsTheBoundsInForce) {
  struct Case {
    const char* name;
    FilterBox box;
    const char* text;
    const char* message;  // empty: accepted
    const char* bounds;
  };
  const std::vector<Case> cases = {
      {"just past the largest", FilterBox::kPriceLow, "2147483648", "金额区间（下限）", ""},
      {"ten nines", FilterBox::kPriceHigh, "9999999999", "金额区间（上限）", ""},
      {"below the smallest", FilterBox::kMinReward, "-2147483649", "最低佣金", ""},
      {"largest", FilterBox::kPriceHigh, "2147483647", "", "10 < 价格 < 2147483647，佣金 > 3"},
      {"fraction dropped", FilterBox::kPriceLow, "12.5", "", "12 < 价格 < 20，佣金 > 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OfflineFlow offline;
    MemoryTaskWindow& window = offline.window;
    TaskWorkflow& flow = offline.flow;
    window.boxes = {{FilterBox::kPriceLow, "10"}, {FilterBox::kPriceHigh, "20"}, {FilterBox::kMinReward, "3"},
                    {FilterBox::kPeriod, "1"}};
    flow.hosting_clicked();
    window.saved_settings.clear();
    window.boxes[c.box] = c.text;
    window.boxes[FilterBox::kPeriod] = "2";

    flow.hosting_clicked();

    if (*c.message) {
      ASSERT_EQ(window.messages.size(), 1u);
      EXPECT_EQ(window.messages[0].find(gbk(c.message)), 0u) << "the message names the box";
      EXPECT_NE(window.messages[0].find(gbk("超出范围")), Text::npos);
      EXPECT_TRUE(window.saved_settings.empty());
      EXPECT_EQ(offline.timer_wait(), milliseconds(1000)) << "the timer is left as it was";
    } else {
      EXPECT_TRUE(window.messages.empty());
      EXPECT_EQ(offline.timer_wait(), milliseconds(2000));
      EXPECT_EQ(window.shown_statuses.back().filter_text, gbk(c.bounds));
    }
  }
}

// What cannot work is refused at the click, with a message naming the box: nothing saved
// and the timer as it was. A period of 0 (or none) stops hosting instead.
TEST(HostingClick, RefusesAPeriodThatFloodsAndARangeNoPriceCanPass) {
  struct Case {
    const char* name;
    const char* low;
    const char* high;
    const char* period;
    const char* message;  // UTF-8; empty: accepted
  };
  const std::vector<Case> cases = {
      {"a hundredth of a second", "10", "20", "0.01", "刷新频率（秒）不能小于 0.5 秒，未开始托管"},
      {"just under half a second", "10", "20", "0.4999", "刷新频率（秒）不能小于 0.5 秒，未开始托管"},
      {"a tenth of a millisecond", "10", "20", "0.0001", "刷新频率（秒）不能小于 0.5 秒，未开始托管"},
      {"half a second", "10", "20", "0.5", ""},
      {"low above high", "20", "10", "1", "金额区间（下限）20 不小于金额区间（上限）10，没有价格能通过，未开始托管"},
      {"low equal to high", "10", "10.9", "1", "金额区间（下限）10 不小于金额区间（上限）10，没有价格能通过，未开始托管"},
      {"empty high bound", "10", "", "1", "金额区间（上限）为空，没有价格能通过，未开始托管"},
      {"blank high bound", "10", " ", "1", "金额区间（上限）为空，没有价格能通过，未开始托管"},
      {"both bounds empty", "", "", "1", "金额区间（上限）为空，没有价格能通过，未开始托管"},
      {"a range one wide still fits prices between", "10", "11", "1", ""},
      {"negative bounds in order", "-5", "-1", "1", ""},
      {"period 0 stops whatever the bounds", "20", "", "0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OfflineFlow offline;
    MemoryTaskWindow& window = offline.window;
    TaskWorkflow& flow = offline.flow;
    window.boxes = {{FilterBox::kPriceLow, "1"}, {FilterBox::kPriceHigh, "100"}, {FilterBox::kMinReward, "3"},
                    {FilterBox::kPeriod, "2"}};
    flow.hosting_clicked();
    window.saved_settings.clear();
    window.boxes = {{FilterBox::kPriceLow, c.low}, {FilterBox::kPriceHigh, c.high}, {FilterBox::kMinReward, "3"},
                    {FilterBox::kPeriod, c.period}};

    flow.hosting_clicked();

    if (*c.message) {
      EXPECT_EQ(window.messages, std::vector<Text>{gbk(c.message)});
      EXPECT_TRUE(window.saved_settings.empty()) << "nothing saved";
      EXPECT_EQ(offline.timer_wait(), milliseconds(2000)) << "the timer is left as it was";
      EXPECT_EQ(window.shown_statuses.back().state, HostingState::kRunning);
    } else {
      EXPECT_TRUE(window.messages.empty());
      EXPECT_EQ(window.saved_settings.size(), 4u);
    }
  }
}

// Period 0 at 开始托管 stops hosting, and the status bar says so as after 停止托管.
TEST(HostingClick, APeriodOf0StopsHostingAndSaysSo) {
  OfflineFlow offline;
  MemoryTaskWindow& window = offline.window;
  window.boxes = {{FilterBox::kPriceLow, "10"}, {FilterBox::kPriceHigh, "20"}, {FilterBox::kMinReward, "3"},
                  {FilterBox::kPeriod, "1"}};
  offline.flow.hosting_clicked();
  ASSERT_TRUE(window.timer_at.has_value());
  window.boxes[FilterBox::kPeriod] = "0";

  offline.flow.hosting_clicked();

  EXPECT_FALSE(window.timer_at.has_value());
  EXPECT_EQ(window.shown_statuses.back().state, HostingState::kStoppedByWorker);
  EXPECT_EQ(hosting_state_word(window.shown_statuses.back()).word, gbk("已停止托管"));
}

class AutoGrabTest : public TaskSiteTest {
 protected:
  void SetUp() override {
    TaskSiteTest::SetUp();
    set_filter("10", "20", "3");
    window.boxes[FilterBox::kPeriod] = "1";
    ASSERT_TRUE(start_hosting());
    window.shown_statuses.clear();
  }
  void set_filter(const Text& low, const Text& high, const Text& minimum) {
    window.boxes[FilterBox::kPriceLow] = low;
    window.boxes[FilterBox::kPriceHigh] = high;
    window.boxes[FilterBox::kMinReward] = minimum;
  }
  // How long until the armed timer fires; the test fails when it is stopped.
  HostingClock::duration timer_wait() const {
    EXPECT_TRUE(window.timer_at.has_value()) << "the timer is stopped";
    return window.timer_at.value_or(clocks.peek()) - clocks.peek();
  }
  std::vector<std::string> check_bodies() const {
    std::vector<std::string> bodies;
    for (const sim::RecordedRequest& request : sim.requests()) {
      if (request.target() == "/Ajax/Task.ashx") bodies.push_back(request.body);
    }
    return bodies;
  }
};

TEST_F(AutoGrabTest, FilterNeedsPriceStrictlyInsideAndRewardAboveTheMinimum) {
  const Text no = gbk("不符合条件");
  const Text checked = "checked";  // the service's answer to every check: not grabbed, hosting goes on
  struct Case {
    const char* name;
    Text low, high, minimum;
    std::vector<sim::SimTask> tasks;
    std::vector<Text> expected_statuses;
    std::vector<std::string> checked_ids;
  };
  const std::vector<Case> cases = {
      {"bounds and minimum are exclusive",
       "10",
       "20",
       "3",
       {{"1", "10", "5"},
        {"2", "20", "5"},
        {"3", "10.5", "5"},
        {"4", "19.99", "5"},
        {"5", "15", "3"},
        {"6", "15", "3.01"},
        {" 7 ", "15", "4"},
        {"8", "15", ""}},
       {no, no, checked, checked, no, checked, checked, no},
       {"3", "4", "6", "7"}},
      {"fraction in a bound is dropped",
       "5.9",
       "20",
       "",
       {{"1", "5.5", "1"}, {"2", "5", "1"}, {"3", "6", "0"}},
       {checked, no, no},
       {"1"}},
  };
  sim.change_scenario([](sim::Scenario& s) { s.default_check_msg = "checked"; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.clear_requests();
    use_tasks(c.tasks);
    set_filter(c.low, c.high, c.minimum);
    flow.boxes_edited();
    ASSERT_FALSE(window.marked_box.has_value()) << window.marked_box->message;

    tick();

    EXPECT_EQ(statuses(window), c.expected_statuses);
    std::vector<std::string> expected_bodies;
    for (const std::string& id : c.checked_ids) expected_bodies.push_back("action=checkRobTask&itemId=" + id);
    EXPECT_EQ(check_bodies(), expected_bodies);
    EXPECT_EQ(sim.requests().size(), 1 + expected_bodies.size());
    EXPECT_TRUE(window.timer_at.has_value()) << "hosting goes on";
    EXPECT_TRUE(window.taken_reports.empty());
  }
}

TEST_F(AutoGrabTest, StopsAtTheFirstTaskTaken) {
  use_tasks({{"1", "12", "5"}, {"2", "13", "5"}, {"3", "14", "5"}});
  sim.change_scenario([](sim::Scenario& s) { s.grabbable_tasks = {"2"}; });

  tick();

  EXPECT_EQ(statuses(window), (std::vector<Text>{"nolifang", gbk("成功抢到任务-----buyer-b"), ""}));
  EXPECT_FALSE(window.timer_at.has_value());
  EXPECT_EQ(flow.state(), HostingState::kStoppedTaken);
  EXPECT_EQ(window.taken_reports, (std::vector<TakenTask>{{"2", "13", "5", "buyer-b"}}));
  const std::string buyer = "/member/view/choiceBuyer.aspx?flag=0&itemId=";
  EXPECT_EQ(request_lines(),
            (std::vector<std::string>{"GET /member/taskHall/", "POST /Ajax/Task.ashx", "GET " + buyer + "1",
                                      "POST " + buyer + "1", "POST /Ajax/Task.ashx", "GET " + buyer + "2",
                                      "POST " + buyer + "2"}));
  for (const sim::RecordedRequest& request : sim.requests()) expect_workflow_headers(request, kSessionCookie);
}

// While a tick waits for the service, the timer and the worker go on: a tick or a refresh
// started meanwhile is skipped, so rows do not mix and nothing is grabbed after a take.
TEST_F(AutoGrabTest, TicksAndRefreshesDuringATickAreSkipped) {
  use_tasks({{"1", "12", "5"}, {"2", "13", "5"}, {"3", "14", "5"}});
  sim.change_scenario([](sim::Scenario& s) {
    s.check_msg = {{"1", "busy"}};
    s.fault = sim::Fault::kDelay;
    s.fault_path = "/Ajax/";
    s.delay = milliseconds(150);
  });
  TaskScope tasks;
  bool ended = false;
  clocks.pass_to(window.timer_at.value());
  tasks.start(flow.timer_fired(), [&] { ended = true; });
  // Until the first check waits for its answer.
  ASSERT_TRUE(loop.run_until([&] { return sim.requests().size() >= 2; }, std::chrono::seconds(5)));
  ASSERT_FALSE(ended);

  int skipped = 0;
  for (int i = 0; i < 3; ++i) {
    tasks.start(flow.timer_fired(), [&] { ++skipped; });
    tasks.start(flow.refresh_clicked(), [&] { ++skipped; });
  }
  EXPECT_EQ(skipped, 6) << "a tick or refresh waited instead of being skipped";
  ASSERT_TRUE(loop.run_until([&] { return ended; }, std::chrono::seconds(10)));

  EXPECT_EQ(statuses(window), (std::vector<Text>{"busy", gbk("成功抢到任务-----buyer-b"), ""}));
  EXPECT_FALSE(window.timer_at.has_value());
  EXPECT_EQ(window.taken_reports, (std::vector<TakenTask>{{"2", "13", "5", "buyer-b"}}));
  const std::string buyer = "/member/view/choiceBuyer.aspx?flag=0&itemId=2";
  EXPECT_EQ(request_lines(), (std::vector<std::string>{"GET /member/taskHall/", "POST /Ajax/Task.ashx",
                                                       "POST /Ajax/Task.ashx", "GET " + buyer, "POST " + buyer}));
  EXPECT_FALSE(flow.busy());
  EXPECT_EQ(window.shown_statuses.size(), 1u) << "the list is shown once, when the tick ends";
}

// 停止托管 holds at once: the tick in flight sends no further request once the one in
// flight has ended, not even the rest of a grab whose check let it go on, and hosting
// shows as stopped by the worker from the click on.
TEST_F(AutoGrabTest, StopHoldsInTheMiddleOfATick) {
  struct Case {
    const char* name;
    const char* check_answer;
  } cases[] = {{"check says no", "checked"}, {"check lets the grab go on", "nolifang"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.clear_requests();
    use_tasks({{"1", "12", "5"}, {"2", "13", "5"}, {"3", "14", "5"}});
    sim.change_scenario([&](sim::Scenario& s) {
      s.default_check_msg = c.check_answer;
      s.fault = sim::Fault::kDelay;
      s.fault_path = "/Ajax/";
      s.delay = milliseconds(300);  // time enough to stop while the first check waits
    });
    window.boxes[FilterBox::kPeriod] = "1";
    session.log_in("worker01");
    flow.hosting_clicked();
    session.set_lost(true);  // stopping needs no login
    TaskScope tasks;
    bool ended = false;
    clocks.pass_to(window.timer_at.value());
    tasks.start(flow.timer_fired(), [&] { ended = true; });
    // In short steps: the loop wakes for its own events only, and the check's answer is one.
    for (int step = 0; step < 500 && sim.requests().size() < 2; ++step) {
      loop.run_until([] { return false; }, milliseconds(10));
    }
    ASSERT_EQ(sim.requests().size(), 2u) << "the first check was not received while it waited";

    flow.stop_hosting_clicked();
    EXPECT_FALSE(window.timer_at.has_value());
    EXPECT_EQ(window.shown_statuses.back().state, HostingState::kStoppedByWorker) << "shown at the click";
    ASSERT_TRUE(loop.run_until([&] { return ended; }, std::chrono::seconds(10)));

    EXPECT_EQ(request_lines(), (std::vector<std::string>{"GET /member/taskHall/", "POST /Ajax/Task.ashx"}));
    EXPECT_EQ(statuses(window), (std::vector<Text>{c.check_answer, "", ""}));
    EXPECT_EQ(window.shown_statuses.back().state, HostingState::kStoppedByWorker);
    EXPECT_FALSE(window.timer_at.has_value());
    EXPECT_TRUE(window.messages.empty());
  }
}

// An edit while hosting meets the checks of 开始托管: refused, its box is marked with the
// reason and the status bar says so, while the filter in force goes on and nothing is saved.
TEST_F(AutoGrabTest, AnEditRefusedWhileHostingLeavesTheFilterInForce) {
  use_tasks({{"1", "12", "5"}});
  sim.change_scenario([](sim::Scenario& s) { s.default_check_msg = "checked"; });
  struct Case {
    const char* name;
    const char *low, *high, *period;
    FilterBox box;
    const char* message;  // UTF-8
  };
  const Case cases[] = {
      {"an empty high bound", "10", "", "1", FilterBox::kPriceHigh, "金额区间（上限）为空，没有价格能通过，修改未生效"},
      {"letters: both bounds 0", "abc", "x20", "1", FilterBox::kPriceLow,
       "金额区间（下限）0 不小于金额区间（上限）0，没有价格能通过，修改未生效"},
      {"a bound beyond 32 bits", "10", "9999999999", "1", FilterBox::kPriceHigh,
       "金额区间（上限）的数值超出范围（-2147483648 到 2147483647），修改未生效"},
      {"a period under half a second", "10", "20", "0.2", FilterBox::kPeriod, "刷新频率（秒）不能小于 0.5 秒，修改未生效"},
      {"a period emptied", "10", "20", "", FilterBox::kPeriod, "刷新频率（秒）需大于 0，修改未生效"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.clear_requests();
    window.saved_settings.clear();
    set_filter(c.low, c.high, "3");
    window.boxes[FilterBox::kPeriod] = c.period;
    flow.boxes_edited();
    EXPECT_EQ(window.marked_box, (BoxRefusal{c.box, gbk(c.message)}));
    EXPECT_TRUE(window.saved_settings.empty());
    EXPECT_NE(hosting_status_text(window.shown_statuses.back()).find(gbk(c.message)), Text::npos);

    tick();
    EXPECT_EQ(check_bodies(), std::vector<std::string>{"action=checkRobTask&itemId=1"}) << "10 < 12 < 20 still";
    EXPECT_EQ(timer_wait(), 1s) << "the period in force";
  }

  // One that passes clears the mark, is saved, and counts from the next tick; the period
  // from the next wait, the tick due staying due.
  sim.clear_requests();
  set_filter("10", "11", "3");
  window.boxes[FilterBox::kPeriod] = "3";
  flow.boxes_edited();
  EXPECT_FALSE(window.marked_box.has_value());
  EXPECT_EQ(window.saved_settings, (std::vector<std::pair<Text, Text>>{{"je1", "10"}, {"je2", "11"}, {"yj", "3"}, {"pl", "3"}}));
  EXPECT_EQ(timer_wait(), 1s);
  tick();
  EXPECT_TRUE(check_bodies().empty()) << "12 is not below 11";
  EXPECT_EQ(timer_wait(), 3s);
}

// The account's limit for the day costs one check: hosting sends nothing more until the
// next local day begins, says so once, and goes on by itself then; 开始托管 goes on at once.
TEST_F(AutoGrabTest, TheAccountsLimitPausesHostingUntilTheNextDay) {
  use_tasks({{"1", "12", "5"}, {"2", "13", "5"}, {"3", "14", "5"}, {"4", "15", "5"}, {"5", "16", "5"}});
  sim.change_scenario([](sim::Scenario& s) { s.default_check_msg = "您今天的接单数已达上限"; });
  const ScopedEnvironment utc("TZ", "UTC0");
  tick();  // 22:13:21 UTC
  EXPECT_EQ(check_bodies(), std::vector<std::string>{"action=checkRobTask&itemId=1"}) << "one check, not five";
  EXPECT_EQ(flow.state(), HostingState::kAccountLimit);
  EXPECT_EQ(window.notices.size(), 1u);
  EXPECT_EQ(window.notices.back().kind, HostingNoticeKind::kAccountLimit);
  EXPECT_EQ(window.notices.back().answer, gbk("您今天的接单数已达上限"));
  const std::time_t midnight = 1700006400;  // 2023-11-15 00:00:00 UTC
  EXPECT_EQ(timer_wait(), std::chrono::seconds(midnight - clocks.wall_now())) << "the timer waits for the next day";
  EXPECT_TRUE(hosting_status_text(window.shown_statuses.back()).starts_with(gbk("今日已达上限 · 00:00:00 继续")));

  sim.clear_requests();
  flow.system_woke(30s);  // a wake-up during the pause asks nothing
  run(flow.timer_fired());
  EXPECT_TRUE(sim.requests().empty());
  EXPECT_EQ(timer_wait(), std::chrono::seconds(midnight - clocks.wall_now()));

  sim.change_scenario([](sim::Scenario& s) { s.default_check_msg = "checked"; });
  tick();  // at midnight
  EXPECT_EQ(flow.state(), HostingState::kRunning);
  EXPECT_EQ(check_bodies().size(), 5u) << "the new day's tick tries every task";
  EXPECT_EQ(window.notices.size(), 1u) << "told once";

  sim.change_scenario([](sim::Scenario& s) { s.default_check_msg = "您今天的接单数已达上限"; });
  tick();
  ASSERT_EQ(flow.state(), HostingState::kAccountLimit);
  flow.hosting_clicked();
  EXPECT_EQ(flow.state(), HostingState::kRunning);
  EXPECT_EQ(timer_wait(), 1s) << "开始托管 goes on at once";
}

// A few ticks against a misbehaving service: hosting keeps running, and takes the task
// once the service is well.
TEST_F(AutoGrabTest, HostingSurvivesFaults) {
  struct Case {
    const char* name;
    sim::Fault fault;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"connections refused", sim::Fault::kRefuse, ""},
      {"hall slower than the period", sim::Fault::kDelay, "/member/taskHall/"},
      {"hall dropped mid-body", sim::Fault::kDropMidBody, "/member/taskHall/"},
      {"check dropped mid-body", sim::Fault::kDropMidBody, "/Ajax/"},
      {"buyer page dropped mid-body", sim::Fault::kDropMidBody, "/member/view/"},
      {"500 everywhere", sim::Fault::kStatus500, ""},
      {"500 from the check", sim::Fault::kStatus500, "/Ajax/"},
      {"garbage hall", sim::Fault::kGarbage, "/member/taskHall/"},
      {"garbage buyer page", sim::Fault::kGarbage, "/member/view/"},
      {"huge hall", sim::Fault::kHugePage, "/member/taskHall/"},
      {"huge check answer", sim::Fault::kHugePage, "/Ajax/"},
      {"nothing answered", sim::Fault::kEmptyReply, ""},
  };
  const std::vector<sim::SimTask> tasks = {{"1", "12", "5"}, {"2", "13", "5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    use_tasks(tasks);
    ASSERT_TRUE(start_hosting());  // hosting started anew after the last case's take
    sim.change_scenario([&](sim::Scenario& s) {
      s.grabbable_tasks = {"none"};
      s.fault = c.fault;
      s.fault_path = c.path;
      s.delay = milliseconds(100);
      s.huge_page_bytes = 4 * 1024 * 1024;
    });
    for (int ticks = 0; ticks < 3; ++ticks) tick();
    EXPECT_TRUE(window.timer_at.has_value()) << "hosting goes on";
    EXPECT_FALSE(flow.busy());

    sim.change_scenario([](sim::Scenario& s) {
      s.grabbable_tasks.clear();
      s.fault = sim::Fault::kNone;
    });
    tick();
    EXPECT_EQ(statuses(window), (std::vector<Text>{gbk("成功抢到任务-----buyer-b"), ""}));
    EXPECT_FALSE(window.timer_at.has_value());
  }
}

}  // namespace
}  // namespace qtf
