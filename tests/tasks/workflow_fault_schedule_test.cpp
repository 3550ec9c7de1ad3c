// A hosting tick under a seeded schedule of faults on the checks, the buyer pages and
// the post-backs (answers late, never, reset or trickled), with 抢先请求 on and off, and
// some windows closed mid-flight. After a tick, every task it tried sent its check within
// that tick, and a check answered in time was told as the service said it; a window closed
// mid-flight leaves no work behind, the busy flag released, and later ends touch nothing.
// A failing run names its seed (QTF_FAULT_SEEDS reruns it).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "site_simulator.h"
#include "testing/fault_schedule.h"
#include "testing/poll_request_loop.h"
#include "tasks/session/async.h"
#include "testing/memory_task_window.h"
#include "tasks/hosting/task_workflow.h"
#include "testing/hosting_start.h"
#include "text/code_page.h"

namespace qtf {
namespace {

using namespace std::chrono_literals;

constexpr auto kTimeOut = 1s;
const char* const kSession = "ASP.NET_SessionId=test-session";

// Tasks 2 and 5 fail the filter; 1 and 3 are refused by their checks, 4 was taken by
// another worker, 6 can be had.
sim::Scenario hall_scenario() {
  sim::Scenario s;
  s.tasks = {{"1", "12", "5"}, {"2", "25", "5"}, {"3", "15", "4"}, {"4", "13", "5"}, {"5", "11", "2"}, {"6", "14", "6"}};
  s.check_msg = {{"1", "busy-1"}, {"3", "busy-3"}};
  s.taken_tasks = {"4"};
  s.grabbable_tasks = {"6"};
  s.compress = false;  // a body trickled a byte at a time stays readable
  return s;
}

std::string check_key(const Text& task_id) { return "POST /Ajax/Task.ashx action=checkRobTask&itemId=" + task_id; }

class WorkflowFaultSchedule : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(WorkflowFaultSchedule, TicksTryEveryPassingTaskAndCloseCleanly) {
  const std::uint64_t seed = GetParam();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun with QTF_FAULT_SEEDS=" + std::to_string(seed) + ")");
  std::mt19937_64 random(seed);
  FaultSchedule faults(seed, kTimeOut);
  faults.only_for({"/Ajax/", "/member/view/"});
  sim::SiteSimulator site;
  ASSERT_TRUE(site.start());
  site.change_scenario([&faults](sim::Scenario& s) {
    s = hall_scenario();
    faults.install(s);
  });

  auto loop = std::make_unique<PollRequestLoop>();
  MemoryTaskWindow window;
  window.boxes = {{FilterBox::kPriceLow, "10"}, {FilterBox::kPriceHigh, "20"}, {FilterBox::kMinReward, "3"},
                  {FilterBox::kPeriod, "1"}};
  ServiceSession session(loop->requests(), site.site_address());
  session.set_cookies(kSession);
  session.set_timeout_seconds(static_cast<int>(kTimeOut.count()));
  session.log_in("worker01");
  ManualClocks clocks(1700000000);
  TaskWorkflow flow(window, session, clocks);
  flow.set_early_buyer_page(seed % 2 == 1);
  SCOPED_TRACE(flow.early_buyer_page() ? "抢先请求 on" : "抢先请求 off");
  ASSERT_TRUE(start_hosting_now(flow, window, clocks));

  TaskScope tasks;
  bool ended = false;
  tasks.start(flow.timer_fired(), [&ended] { ended = true; });

  // One run in three closes the window while the tick waits, after a few requests.
  const bool close_mid_flight = seed % 3 == 0;
  if (close_mid_flight) {
    const std::size_t requests = std::uniform_int_distribution<std::size_t>(1, 5)(random);
    loop->run_until([&] { return ended || site.requests().size() > requests; }, 30s);
    const bool loop_goes_first = std::uniform_int_distribution<int>(0, 1)(random) == 1;
    if (loop_goes_first) loop.reset();
    tasks.cancel_all();
    EXPECT_EQ(tasks.running(), 0u);
    EXPECT_FALSE(flow.busy()) << "a closed window left the busy flag set";
    // What was in flight still ends on a loop that stays; it finds nothing to resume.
    if (loop) loop->run_until([&] { return loop->requests().in_flight() == 0; }, 30s);
    site.stop();
    return;
  }

  ASSERT_TRUE(loop->run_until([&] { return ended; }, 60s)) << "the tick did not end";
  EXPECT_FALSE(flow.busy());
  const std::vector<sim::RecordedRequest> requests = site.requests();
  const std::vector<Text> statuses = window.column(kStatusColumn);
  ASSERT_EQ(statuses.size(), 6u);
  const Text not_matching = utf8_to_gbk("不符合条件");
  bool after_taken = false;
  for (std::size_t row = 0; row < statuses.size(); ++row) {
    const Text task_id = window.cell(static_cast<int>(row), kTaskIdColumn);
    SCOPED_TRACE("task " + task_id);
    if (after_taken) {
      EXPECT_EQ(statuses[row], "") << "tried after a task was taken";
      continue;
    }
    if (statuses[row] == not_matching) continue;
    after_taken = statuses[row].find(utf8_to_gbk("成功抢到任务")) != Text::npos;
    bool checked = false;
    for (const sim::RecordedRequest& request : requests) checked = checked || FaultSchedule::key_of(request) == check_key(task_id);
    EXPECT_TRUE(checked) << "tried, but its check never reached the service";
    const sim::FaultChoice check = faults.drawn(check_key(task_id));
    if (task_id == "1" || task_id == "3") {
      if (faults.answers_in_time(check)) {
        EXPECT_EQ(statuses[row], "busy-" + task_id) << "answered in time";
      }
      if (faults.stays_silent_past_time_out(check)) {
        EXPECT_EQ(statuses[row], "") << "the check never answered";
      }
    }
  }
  site.stop();
}

INSTANTIATE_TEST_SUITE_P(Seeds, WorkflowFaultSchedule, ::testing::ValuesIn(fault_seeds({1, 2, 3, 4, 5, 6})));

}  // namespace
}  // namespace qtf
