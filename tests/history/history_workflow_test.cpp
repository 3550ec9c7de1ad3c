// Hosting against the simulator with the history kept: what a tick saw and tried, and the
// run it belonged to, reach the file.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "history/history_csv.h"
#include "history/history_reader.h"
#include "history/history_store.h"
#include "history/local_day.h"
#include "site_simulator.h"
#include "tasks/hosting/task_workflow.h"
#include "tasks/hall/task_columns.h"
#include "testing/hosting_start.h"
#include "testing/manual_clocks.h"
#include "testing/memory_task_window.h"
#include "text/code_page.h"
#include "testing/poll_request_loop.h"
#include "testing/run_to_end.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace qtf {
namespace {

// 2026-09-21, a Monday, 14:13:20 UTC: when the first tick runs.
constexpr std::time_t kTickAt = 1'790'000'000;

// The simulator, a window in memory and a session logged in, hosting with the history
// kept in a file of the test's own.
class HistoryWorkflow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(started) << "the simulator did not start";
    session.set_cookies("ASP.NET_SessionId=test-session");
    session.log_in("worker01");
  }

  // 开始托管 with a filter of 10 < price < 20, reward > 3, and the first tick run to its
  // end, a second later at kTickAt; check sees the workflow afterwards. The store has
  // written all when it returns.
  void run_first_tick(const std::function<void(const TaskWorkflow&)>& check = nullptr) {
    HistoryStore store(path, {}, [] { return kTickAt + 60; });
    ManualClocks clocks(kTickAt - 1);
    TaskWorkflow flow(window, session, clocks, &store);
    window.boxes = {{FilterBox::kPriceLow, "10"},
                    {FilterBox::kPriceHigh, "20"},
                    {FilterBox::kMinReward, "3"},
                    {FilterBox::kPeriod, "1"}};
    ASSERT_TRUE(start_hosting_now(flow, window, clocks));
    ASSERT_TRUE(run_to_end(loop, flow.timer_fired()));
    if (check) check(flow);
  }
  std::string tries_csv() const {
    std::ostringstream tries;
    write_tries_csv(HistoryReader(path), tries);
    return tries.str();
  }

  const ScopedEnvironment zone{"TZ", "UTC0"};
  sim::SiteSimulator sim;
  bool started = sim.start();
  TempDir dir;
  const std::string path = dir.file("history.sqlite");
  PollRequestLoop loop;
  MemoryTaskWindow window;
  ServiceSession session{loop.requests(), sim.site_address()};
  // The first and last time of a try in the tick, and a count of one.
  const std::string once = local_time_iso(kTickAt) + ',' + local_time_iso(kTickAt) + ",1,";
};

TEST_F(HistoryWorkflow, ATickThatSeesTriesLosesAndTakesLeavesTheMatchingRows) {
  sim.change_scenario([](sim::Scenario& s) {
    s.tasks = {{"11", "12.00", "3.50"},    // refused by the check
               {"12", "13.00", "4.00"},    // someone else took it
               {"13", "50.00", "9.00"},    // outside the filter
               {"14", "15.00", "5.25"},    // taken
               {"15", "16.00", "6.00"}};   // never reached: hosting stopped at 14
    s.check_msg = {{"11", "该任务需要视频认证"}};
    s.taken_tasks = {"12"};
  });
  run_first_tick();
  ASSERT_EQ(window.taken_reports.size(), 1u);
  EXPECT_EQ(days_csv(HistoryReader(path).all_days()), days_csv_header() + "2026-09-21,5,4,3,1,1,5.25,1\n");
  EXPECT_EQ(tries_csv(), tries_csv_header() +                                       //
                             once + "11,12.00,3.50,refused,该任务需要视频认证\n" +  //
                             once + "12,13.00,4.00,lost,\n" +                       //
                             once + "14,15.00,5.25,taken,buyer-b\n");
}

// The service's own message that the task was taken stops hosting as a take does; the
// window, the notice and the history all tell a take, with no buyer known.
TEST_F(HistoryWorkflow, ACheckMessageThatSaysTheTaskWasTakenIsATakeEverywhere) {
  const char* const message = "您已成功抢到任务，请勿重复提交";
  sim.change_scenario([&](sim::Scenario& s) {
    s.tasks = {{"21", "12.00", "3.50"}, {"22", "13.00", "4.00"}};
    s.check_msg = {{"21", message}};
  });
  run_first_tick([](const TaskWorkflow& flow) { EXPECT_EQ(flow.state(), HostingState::kStoppedTaken); });
  EXPECT_FALSE(window.timer_at.has_value());
  EXPECT_EQ(window.column(kStatusColumn), (std::vector<Text>{utf8_to_gbk(message), ""}));
  EXPECT_EQ(window.taken_reports, (std::vector<TakenTask>{{"21", "12.00", "3.50", ""}}));
  EXPECT_EQ(window.shown_statuses.back().tasks_taken, 1);
  EXPECT_EQ(days_csv(HistoryReader(path).all_days()), days_csv_header() + "2026-09-21,2,2,1,0,1,3.50,1\n");
  EXPECT_EQ(tries_csv(), tries_csv_header() + once + "21,12.00,3.50,taken,\n");
}

}  // namespace
}  // namespace qtf
