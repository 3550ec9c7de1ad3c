// TaskSiteTest with the filter boxes set to pass 10 < price < 20 with reward > 3 at a
// period of 1 s, local time UTC, and every check answered "checked" unless a test says
// otherwise. The clocks are the test's: a tick fires at the time the workflow armed its
// timer for, and the simulator can move them while it answers, so a tick takes time.
//
//   TEST_F(MyTest, X) { start_hosting(); tick(); pass(60s); ... }
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "site_fixture.h"
#include "testing/scoped_environment.h"

namespace qtf {

class ClockedSiteTest : public TaskSiteTest {
 protected:
  void SetUp() override {
    TaskSiteTest::SetUp();
    window.boxes = {{FilterBox::kPriceLow, "10"}, {FilterBox::kPriceHigh, "20"}, {FilterBox::kMinReward, "3"},
                    {FilterBox::kPeriod, "1"}};
    sim.change_scenario([](sim::Scenario& s) { s.default_check_msg = "checked"; });
  }

  void pass(HostingClock::duration time) { clocks.pass(time); }
  // The request lines since the last call.
  std::vector<std::string> new_requests() {
    std::vector<std::string> lines = request_lines();
    sim.clear_requests();
    return lines;
  }
  std::vector<HostingNoticeKind> notice_kinds() const {
    std::vector<HostingNoticeKind> kinds;
    for (const HostingNotice& notice : window.notices) kinds.push_back(notice.kind);
    return kinds;
  }
  // How long until the armed timer fires; the test fails when it is stopped.
  HostingClock::duration timer_wait() const {
    EXPECT_TRUE(window.timer_at.has_value()) << "the timer is stopped";
    return window.timer_at.value_or(clocks.peek()) - clocks.peek();
  }

  ScopedEnvironment utc_{"TZ", "UTC0"};
};

}  // namespace qtf
