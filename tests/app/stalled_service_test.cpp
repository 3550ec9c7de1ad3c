// The race under a stalling service, in the real window: with 抢先请求 on and every check
// and buyer page held past the time-out, a tick with two passing tasks gives the first
// up at its time-out and sends the second task's check in the same tick.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <memory>
#include <string>

#include "app/shell/program.h"
#include "hosting_setup.h"
#include "site_simulator.h"
#include "testing/temp_dir.h"
#include "window_test_guard.h"

namespace qtf {
namespace {

using namespace std::chrono_literals;

bool is_held(const std::string& target) {
  return target.starts_with("/Ajax/") || target.starts_with("/member/view/");
}

TEST(StalledServiceTest, TheSecondTaskIsCheckedInTheSameTick) {
  WindowTestGuard guard;
  TempDir dir;
  sim::SiteSimulator site;
  ASSERT_TRUE(site.start());
  site.change_scenario([](sim::Scenario& s) {
    s.tasks = {{"17", "12.00", "3.50"}, {"18", "13.00", "4.00"}};
    s.fault_for_request = [](const sim::RecordedRequest& request) {
      return is_held(request.target()) ? sim::FaultChoice{.fault = sim::Fault::kDelay, .delay = 2s}
                                       : sim::FaultChoice{.fault = sim::Fault::kNone, .delay = 0ms};
    };
  });
  auto program = std::make_unique<Program>(dir.path(), site.site_address());
  program->start();
  set_up_hosting(*program);
  program->window().early_buyer_page_box->setChecked(true);
  program->session().set_timeout_seconds(1);  // held 2 s: past it
  program->window().hosting_button->click();

  const auto check_of = [](const sim::RecordedRequest& r, const char* task) {
    return r.method() == "POST" && r.target() == "/Ajax/Task.ashx" && r.body == std::string("action=checkRobTask&itemId=") + task;
  };
  const bool second_checked = QTest::qWaitFor(
      [&] {
        for (const auto& r : site.requests()) {
          if (check_of(r, "18")) return true;
        }
        return false;
      },
      15000);
  program.reset();  // hosting ends with the window; what is in flight is dropped
  site.stop();
  ASSERT_TRUE(second_checked) << "the second task's check never reached the service";

  std::vector<std::string> seen;
  for (const auto& r : site.requests()) {
    if (r.target() == "/member/taskHall/") seen.push_back("hall");
    if (check_of(r, "17")) seen.push_back("check 17");
    if (check_of(r, "18")) seen.push_back("check 18");
    if (r.method() == "GET" && r.target().starts_with("/member/view/")) seen.push_back("buyer " + r.target().substr(r.target().size() - 2));
  }
  // The first tick: its hall, task 17's check and early page, then task 18's.
  const std::vector<std::string> first_tick = {"hall", "check 17", "buyer 17", "check 18", "buyer 18"};
  ASSERT_GE(seen.size(), 5u);
  std::vector<std::string> head(seen.begin(), seen.begin() + 5);
  // The check and its early page leave together, in either order.
  for (std::size_t i : {1u, 3u}) {
    if (head[i].starts_with("buyer")) std::swap(head[i], head[i + 1]);
  }
  EXPECT_EQ(head, first_tick);
}

}  // namespace
}  // namespace qtf
