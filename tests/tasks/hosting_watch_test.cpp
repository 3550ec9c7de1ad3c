// Hosting left alone against the simulator, on a clock of the test's: a session the
// service forgets, a hall that stays empty, a service that stops answering.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "page_fixtures.h"
#include "site_fixture.h"
#include "tasks/hosting/task_workflow.h"

namespace qtf {
namespace {

using std::chrono::seconds;

class HostingWatchTest : public TaskSiteTest {
 protected:
  void SetUp() override {
    TaskSiteTest::SetUp();
    window.boxes = {{FilterBox::kPriceLow, "10"}, {FilterBox::kPriceHigh, "20"}, {FilterBox::kMinReward, "3"},
                    {FilterBox::kPeriod, "1"}};
    ASSERT_TRUE(start_hosting());
    first_tick_ = window.timer_at.value();
    // Every check answers "checked": tried, never taken, so hosting goes on.
    sim.change_scenario([](sim::Scenario& s) { s.default_check_msg = "checked"; });
  }

  // One tick, at the given time since the first tick was due.
  void tick_at(seconds when) {
    clocks.pass_to(first_tick_ + when);
    run(flow.timer_fired());
  }
  long member_checks() const {
    const std::vector<std::string> lines = request_lines();
    return std::count(lines.begin(), lines.end(), "GET /member/");
  }
  HostingState shown_state() const {
    return window.shown_statuses.empty() ? HostingState::kOff : window.shown_statuses.back().state;
  }

  HostingClock::time_point first_tick_;
};

TEST_F(HostingWatchTest, ALostSessionIsToldOnceAndTheLoginGateClosesWhileHostingGoesOn) {
  use_tasks({{"1", "12", "5"}});
  tick_at(seconds(0));
  EXPECT_EQ(member_checks(), 0) << "rows prove the session";
  EXPECT_EQ(shown_state(), HostingState::kRunning);

  sim.change_scenario([](sim::Scenario& s) { s.session_expired = true; });
  tick_at(seconds(10));
  EXPECT_EQ(window.shown_rows.size(), 1u) << "the login page is no hall: the last one stays";
  EXPECT_TRUE(window.shown_rows_old);
  EXPECT_EQ(member_checks(), 1);
  EXPECT_EQ(window.notices, std::vector<HostingNotice>{{.kind = HostingNoticeKind::kSessionLost}});
  EXPECT_FALSE(session.login().logged_in());
  EXPECT_EQ(window.shown_logins, (std::vector<LoginState>{{.account_name = "worker01", .lost = true}}));
  EXPECT_EQ(shown_state(), HostingState::kSessionLost);
  EXPECT_TRUE(window.timer_at.has_value()) << "hosting goes on";

  tick_at(seconds(20));
  tick_at(seconds(75));
  EXPECT_EQ(member_checks(), 2) << "asked again only a minute later";
  EXPECT_EQ(window.notices.size(), 1u) << "one notice per loss";

  sim.change_scenario([](sim::Scenario& s) { s.session_expired = false; });
  tick_at(seconds(80));
  EXPECT_TRUE(session.login().logged_in());
  EXPECT_EQ(window.shown_logins.back(), LoginState{.account_name = "worker01"});
  EXPECT_EQ(shown_state(), HostingState::kRunning);
  EXPECT_EQ(window.column(kStatusColumn), std::vector<Text>{"checked"});
  ASSERT_EQ(window.notices.size(), 2u);
  EXPECT_EQ(window.notices[1].kind, HostingNoticeKind::kSessionBack) << "the return is told once";
  EXPECT_NE(window.shown_statuses.back().login_regained_at, 0) << "and shown in the status bar";
  tick_at(seconds(85));
  EXPECT_EQ(window.notices.size(), 2u);

  sim.change_scenario([](sim::Scenario& s) { s.session_expired = true; });
  tick_at(seconds(140));
  EXPECT_EQ(window.notices.size(), 3u) << "a new loss is told again";
  EXPECT_EQ(window.notices[2].kind, HostingNoticeKind::kSessionLost);
}

TEST_F(HostingWatchTest, ALoginThroughTheLoginWindowEndsTheLoss) {
  sim.change_scenario([](sim::Scenario& s) { s.session_expired = true; });
  tick_at(seconds(0));
  ASSERT_EQ(shown_state(), HostingState::kSessionLost);

  // The worker logs in again: the login window puts the account into the session.
  sim.change_scenario([](sim::Scenario& s) { s.session_expired = false; });
  session.log_in("worker01");
  flow.logged_in();
  EXPECT_EQ(shown_state(), HostingState::kRunning);
  EXPECT_EQ(window.notices, (std::vector<HostingNotice>{{.kind = HostingNoticeKind::kSessionLost},
                                                        {.kind = HostingNoticeKind::kSessionBack}}));

  tick_at(seconds(10));  // the hall is empty: no tasks today
  EXPECT_EQ(shown_state(), HostingState::kRunning);
  EXPECT_EQ(window.notices.size(), 2u);
}

TEST_F(HostingWatchTest, AnEmptyHallWithALiveSessionCostsOneMemberCheckAMinute) {
  // Thirteen ticks find the hall empty, and three of them ask the member page.
  for (int second = 0; second <= 120; second += 10) tick_at(seconds(second));

  EXPECT_EQ(member_checks(), 3);  // at 0, 60 and 120 s
  EXPECT_TRUE(window.notices.empty());
  EXPECT_TRUE(session.login().logged_in());
  EXPECT_TRUE(window.shown_logins.empty());
  EXPECT_EQ(shown_state(), HostingState::kRunning);
}

TEST_F(HostingWatchTest, AServiceThatStaysUnreachableIsToldOnceAndItsReturnToo) {
  flow.set_outage_threshold(seconds(30));
  use_tasks({{"1", "12", "5"}});
  sim.change_scenario([](sim::Scenario& s) { s.fault = sim::Fault::kRefuse; });
  for (int second = 0; second <= 50; second += 10) tick_at(seconds(second));

  ASSERT_EQ(window.notices.size(), 1u);
  EXPECT_EQ(window.notices[0].kind, HostingNoticeKind::kServiceUnreachable);
  EXPECT_EQ(window.notices[0].error_text, gbk("711 发送请求失败!（连接被拒绝）"));
  EXPECT_EQ(window.shown_statuses.back().hall_error, gbk("711 发送请求失败!（连接被拒绝）"));
  EXPECT_EQ(shown_state(), HostingState::kRunning) << "an outage says nothing of the session";
  EXPECT_TRUE(session.login().logged_in());

  sim.change_scenario([](sim::Scenario& s) { s.fault = sim::Fault::kNone; });
  tick_at(seconds(60));
  ASSERT_EQ(window.notices.size(), 2u);
  EXPECT_EQ(window.notices[1].kind, HostingNoticeKind::kServiceBack);
  EXPECT_TRUE(window.shown_statuses.back().hall_error.empty());
  EXPECT_EQ(member_checks(), 0);
}

TEST_F(HostingWatchTest, ServerErrorsCountAsAnOutageNotAsALostSession) {
  flow.set_outage_threshold(seconds(30));
  sim.change_scenario([](sim::Scenario& s) { s.fault = sim::Fault::kStatus500; });
  for (int second = 0; second <= 30; second += 10) tick_at(seconds(second));

  EXPECT_EQ(member_checks(), 0);
  ASSERT_EQ(window.notices.size(), 1u);
  EXPECT_EQ(window.notices[0].kind, HostingNoticeKind::kServiceUnreachable);
  EXPECT_EQ(window.notices[0].error_text, "500 Internal Server Error");
}

TEST_F(HostingWatchTest, TheStatusCountsTicksRowsTriesAndTakes) {
  use_tasks({{"1", "12", "5"}, {"2", "30", "5"}, {"3", "13", "5"}});
  tick_at(seconds(0));
  tick_at(seconds(1));
  HostingStatus status = window.shown_statuses.back();
  EXPECT_EQ(status.ticks, 2);
  EXPECT_EQ(status.rows_read, 3);
  EXPECT_EQ(status.tasks_tried, 2);
  EXPECT_EQ(status.tasks_taken, 0);
  EXPECT_NE(status.last_tick_at, 0);

  sim.change_scenario([](sim::Scenario& s) { s.default_check_msg = "nolifang"; });
  tick_at(seconds(2));
  status = window.shown_statuses.back();
  EXPECT_EQ(status.state, HostingState::kStoppedTaken);
  EXPECT_EQ(status.tasks_taken, 1);
  EXPECT_EQ(status.tasks_tried, 1);

  flow.hosting_clicked();  // the worker starts again
  EXPECT_EQ(shown_state(), HostingState::kRunning);
  window.boxes[FilterBox::kPeriod] = "";
  flow.hosting_clicked();
  EXPECT_EQ(shown_state(), HostingState::kStoppedByWorker);
}

}  // namespace
}  // namespace qtf
