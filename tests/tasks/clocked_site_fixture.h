// TaskSiteTest with both of the workflow's clocks in the test's hands (UTC, starting at
// kWallStart), the filter boxes set to pass 10 < price < 20 with reward > 3 at a period of
// 1 s, and every check answered "checked" unless a test says otherwise.
//
//   TEST_F(MyTest, X) { on_hosting_clicked(flow); tick_on_timer(); pass(60s); ... }
#pragma once

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "site_fixture.h"
#include "testing/scoped_environment.h"

namespace qtf {

// 2023-11-14 22:13:20 UTC.
inline constexpr std::time_t kWallStart = 1700000000;

class ClockedSiteTest : public TaskSiteTest {
 protected:
  void SetUp() override {
    TaskSiteTest::SetUp();
    flow.now = [this] { return now_; };
    flow.wall_now = [this] { return wall_now_; };
    window.boxes = {{FilterBox::kPriceLow, "10"}, {FilterBox::kPriceHigh, "20"}, {FilterBox::kMinReward, "3"},
                    {FilterBox::kPeriod, "1"}};
    sim.change_scenario([](sim::Scenario& s) { s.default_check_msg = "checked"; });
  }

  // Both clocks move on.
  void pass(HostingClock::duration time) {
    now_ += time;
    wall_now_ += std::chrono::duration_cast<std::chrono::seconds>(time).count();
  }
  // The timer fires: its period has passed since the last tick.
  void tick_on_timer() {
    pass(std::chrono::milliseconds(window.period));
    run(auto_grab_tick(flow));
  }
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

  ScopedEnvironment utc_{"TZ", "UTC0"};
  HostingClock::time_point now_ = HostingClock::time_point() + std::chrono::hours(1);
  std::time_t wall_now_ = kWallStart;
};

}  // namespace qtf
