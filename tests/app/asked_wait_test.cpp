// A wait the service asks for, kept by the real window against the simulator: every check
// is answered 800 ms late with 429 and Retry-After: 1 while hosting runs at 1 s, and no
// request of any kind leaves before a second after that answer.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <memory>
#include <vector>

#include "app/shell/program.h"
#include "hosting_setup.h"
#include "site_simulator.h"
#include "testing/temp_dir.h"
#include "window_test_guard.h"

namespace qtf {
namespace {

using namespace std::chrono_literals;

constexpr auto kAnswerLate = 800ms;
constexpr auto kAskedWait = 1s;

TEST(AskedWaitTest, NoRequestLeavesBeforeTheWaitAfterALateAnswer) {
  WindowTestGuard guard;
  TempDir dir;
  sim::SiteSimulator site;
  ASSERT_TRUE(site.start());
  site.change_scenario([](sim::Scenario& s) {
    s.tasks = {{"17", "12.00", "3.50"}};
    s.fault_for_request = [](const sim::RecordedRequest& request) {
      if (!request.target().starts_with("/Ajax/")) return sim::FaultChoice{};
      return sim::FaultChoice{
          .fault = sim::Fault::kStandIn, .delay = kAnswerLate, .stand_in = {.status = 429, .retry_after = "1"}};
    };
  });
  auto program = std::make_unique<Program>(dir.path(), site.site_address());
  program->start();
  ASSERT_TRUE(start_hosting(*program, "1"));

  const auto checks = [&] {
    int count = 0;
    for (const sim::RecordedRequest& r : site.requests()) count += r.target().starts_with("/Ajax/") ? 1 : 0;
    return count;
  };
  const bool three_checks = QTest::qWaitFor([&] { return checks() >= 3; }, 15000);
  program.reset();
  site.stop();
  ASSERT_TRUE(three_checks) << "hosting did not go on after the waits";

  const std::vector<sim::RecordedRequest> requests = site.requests();
  for (std::size_t i = 0; i + 1 < requests.size(); ++i) {
    if (!requests[i].target().starts_with("/Ajax/")) continue;
    SCOPED_TRACE("check " + std::to_string(i));
    // The answer left the simulator kAnswerLate after the check came, and reached the
    // program later still.
    const auto next_after_check = requests[i + 1].received_at - requests[i].received_at;
    EXPECT_GE(next_after_check, kAnswerLate + kAskedWait) << requests[i + 1].request_line;
  }
}

}  // namespace
}  // namespace qtf
