// Hosting left alone for hours, end to end against the simulator with both clocks in the
// test's hands: the hosting hours kept, a tick that never ends noticed, a wake-up caught up
// with, and the digest sent.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "page_fixtures.h"
#include "clocked_site_fixture.h"
#include "testing/answer_gate.h"

namespace qtf {
namespace {

using namespace std::chrono_literals;

// 2023-11-15 08:00:00 and 20:00:00 UTC.
constexpr std::time_t kNextMorning = 1700035200;
constexpr std::time_t kNextEvening = kNextMorning + 12 * 3600;

class UnattendedHostingTest : public ClockedSiteTest {
 protected:
  void SetUp() override {
    ClockedSiteTest::SetUp();
    // The one task passes the filter spelled out in the stall test, 10 < price < 20 and reward >
    // 3, with its 12.00 and 3.50. A tick that reaches the service therefore tries it, and the
    // request and digest counts below rely on that.
    use_tasks({{"17", "12.00", "3.50"}});
  }

  // Needs a status shown already, since back() must not be called on an empty list; the tests
  // click hosting first.
  const HostingStatus& shown() const { return window.shown_statuses.back(); }
  Text shown_text() const { return hosting_status_text(shown()); }
  // Every answer waits at the gate until the test opens it.
  std::shared_ptr<AnswerGate> hold_answers() {
    // The handlers capture the gate by value, so the scenario shares its ownership and the gate
    // outlives any request still waiting in it. A test has to open the gate before it waits for
    // the tick to end.
    auto gate = std::make_shared<AnswerGate>();
    sim.change_scenario([gate](sim::Scenario& s) {
      s.fault_for_request = [gate](const sim::RecordedRequest&) {
        gate->pass();
        return sim::FaultChoice{};
      };
    });
    return gate;
  }
};

// The literals are written in UTF-8 and the shown text is GBK, so they are converted before the
// bytes are compared.
bool starts_with(const Text& text, const char* utf8) { return text.starts_with(gbk(utf8)); }
bool contains(const Text& text, const char* utf8) { return text.find(gbk(utf8)) != Text::npos; }

TEST_F(UnattendedHostingTest, OutsideItsHoursHostingWaitsWithoutRequestsAndKeepsToThemByItself) {
  flow.set_hours(hosting_hours_from("08:00", "20:00"));
  flow.hosting_clicked();
  EXPECT_EQ(shown().state, HostingState::kOutsideHours);
  EXPECT_TRUE(starts_with(shown_text(), "等待托管时间 · 08:00:00 开始")) << shown_text();
  EXPECT_EQ(timer_wait(), std::chrono::seconds(kNextMorning - kWallStart)) << "the timer waits for the hours";

  tick();  // at 08:00:00
  EXPECT_EQ(new_requests(), (std::vector<std::string>{"GET /member/taskHall/", "POST /Ajax/Task.ashx"}));
  EXPECT_EQ(shown().state, HostingState::kRunning);
  EXPECT_EQ(timer_wait(), 1s) << "the period again";

  pass(std::chrono::seconds(kNextEvening - clocks.wall_now()));
  run(flow.timer_fired());  // at 20:00:00
  EXPECT_TRUE(new_requests().empty()) << "the hours ended: nothing is sent";
  EXPECT_EQ(shown().state, HostingState::kOutsideHours);
  EXPECT_EQ(shown().resumes_at, kNextMorning + 24 * 3600);
  EXPECT_EQ(timer_wait(), 12h);
  EXPECT_TRUE(notice_kinds().empty()) << "the hours are the worker's own: nothing to tell";

  flow.stop_hosting_clicked();
  EXPECT_FALSE(window.timer_at.has_value());
  EXPECT_EQ(shown().state, HostingState::kStoppedByWorker);
}

TEST_F(UnattendedHostingTest, HoursChangedWhileWaitingAreLookedAtAtOnce) {
  flow.set_hours(hosting_hours_from("08:00", "20:00"));
  flow.hosting_clicked();

  flow.set_hours(hosting_hours_from("06:00", "07:00"));
  EXPECT_TRUE(starts_with(shown_text(), "等待托管时间 · 06:00:00 开始")) << shown_text();
  EXPECT_TRUE(new_requests().empty());

  flow.set_hours(hosting_hours_from("22:00", "06:00"));
  EXPECT_EQ(timer_wait(), 0s) << "within the new hours: a tick now";
  tick();
  EXPECT_EQ(shown().state, HostingState::kRunning);
  EXPECT_EQ(new_requests().size(), 2u);
}

TEST_F(UnattendedHostingTest, ATickThatNeverEndsIsToldAsAStallAndSoIsTheEndOfIt) {
  flow.hosting_clicked();
  const std::shared_ptr<AnswerGate> gate = hold_answers();
  TaskScope ticks;
  clocks.pass_to(window.timer_at.value());
  ticks.start(flow.timer_fired());  // a second after 开始托管, held at its hall request
  ASSERT_TRUE(flow.busy());
  EXPECT_EQ(timer_wait(), 1s) << "armed meanwhile, to see whether the tick ends";

  // No tick has ended since 开始托管: two minutes from it is a stall.
  for (int second = 2; second < 120; ++second) {
    clocks.pass_to(window.timer_at.value());
    ticks.start(flow.timer_fired());  // the timer fires on; each tick is skipped
  }
  EXPECT_TRUE(window.notices.empty()) << "not two minutes yet";
  clocks.pass_to(window.timer_at.value());
  ticks.start(flow.timer_fired());
  ASSERT_EQ(notice_kinds(), std::vector<HostingNoticeKind>{HostingNoticeKind::kStalled});
  EXPECT_EQ(window.notices[0].span, 120s);
  EXPECT_TRUE(shown().stalled);
  EXPECT_TRUE(starts_with(shown_text(), "托管停滞 · 每 1 秒 · 10 < 价格 < 20，佣金 > 3")) << shown_text();
  pass(60s);
  ticks.start(flow.timer_fired());
  EXPECT_EQ(window.notices.size(), 1u) << "told once";

  gate->open();
  ASSERT_TRUE(loop.run_until([this] { return !flow.busy(); }, 30s));
  EXPECT_EQ(notice_kinds(), (std::vector<HostingNoticeKind>{HostingNoticeKind::kStalled, HostingNoticeKind::kStallOver}));
  EXPECT_FALSE(shown().stalled);
  EXPECT_FALSE(contains(shown_text(), "托管停滞"));
}

TEST_F(UnattendedHostingTest, AWakeUpRunsATickAtOnceAndSaysHowLongHostingSlept) {
  struct Case {
    const char* name;
    bool started;
    bool stopped;
    bool tick_now;
  };
  const std::vector<Case> cases = {
      {"hosting", true, false, true},
      {"never started", false, false, false},
      {"stopped", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaskWorkflow case_flow(window, session, clocks);
    window.timer_at.reset();
    if (c.started) case_flow.hosting_clicked();
    if (c.stopped) case_flow.stop_hosting_clicked();
    clocks.sleep(3900s);  // the steady clock stood still
    case_flow.system_woke(3900s);
    EXPECT_EQ(window.timer_at == clocks.peek(), c.tick_now);
    if (c.tick_now) {
      tick(case_flow);
      EXPECT_TRUE(contains(shown_text(), " · 休眠 65 分钟，23:18:20 唤醒")) << shown_text();  // the first case
    }
  }
}

TEST_F(UnattendedHostingTest, AWakeUpDuringATickIsShownAndRunsNoSecondTick) {
  flow.hosting_clicked();
  const std::shared_ptr<AnswerGate> gate = hold_answers();
  TaskScope ticks;
  clocks.pass_to(window.timer_at.value());
  ticks.start(flow.timer_fired());
  flow.system_woke(30s);
  EXPECT_TRUE(contains(shown_text(), "休眠 30 秒")) << shown_text();
  EXPECT_EQ(timer_wait(), 1s) << "no tick sooner than the tick in flight asks";
  gate->open();
  ASSERT_TRUE(loop.run_until([this] { return !flow.busy(); }, 30s));
}

TEST_F(UnattendedHostingTest, TheDigestGoesOutWithTheTickThatEndsItsInterval) {
  flow.set_digest_interval(1h);
  flow.hosting_clicked();
  pass(30min);
  run(flow.timer_fired());
  EXPECT_TRUE(window.notices.empty());
  pass(30min);
  run(flow.timer_fired());
  ASSERT_EQ(notice_kinds(), std::vector<HostingNoticeKind>{HostingNoticeKind::kDigest});
  const HostingNotice& digest = window.notices[0];
  EXPECT_EQ(digest.ticks, 2);
  EXPECT_EQ(digest.tasks_tried, 2);
  EXPECT_EQ(digest.state, gbk("托管中"));

  flow.stop_hosting_clicked();
  pass(2h);
  run(flow.timer_fired());
  EXPECT_EQ(window.notices.size(), 1u) << "stopped: no digest";
}

}  // namespace
}  // namespace qtf
