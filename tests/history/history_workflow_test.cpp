// Hosting against the simulator with the history kept: what a tick saw and tried, and the
// run it belonged to, reach the file.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "history/history_csv.h"
#include "history/history_reader.h"
#include "history/history_store.h"
#include "history/local_day.h"
#include "site_simulator.h"
#include "tasks/hosting/task_workflow.h"
#include "testing/memory_task_window.h"
#include "testing/poll_request_loop.h"
#include "testing/run_to_end.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace qtf {
namespace {

TEST(HistoryWorkflow, ATickThatSeesTriesLosesAndTakesLeavesTheMatchingRows) {
  const ScopedEnvironment zone("TZ", "UTC0");
  sim::SiteSimulator sim;
  ASSERT_TRUE(sim.start());
  sim.change_scenario([](sim::Scenario& s) {
    s.tasks = {{"11", "12.00", "3.50"},    // refused by the check
               {"12", "13.00", "4.00"},    // someone else took it
               {"13", "50.00", "9.00"},    // outside the filter
               {"14", "15.00", "5.25"},    // taken
               {"15", "16.00", "6.00"}};   // never reached: hosting stopped at 14
    s.check_msg = {{"11", "该任务需要视频认证"}};
    s.taken_tasks = {"12"};
  });
  TempDir dir;
  const std::string path = dir.file("history.sqlite");
  const std::time_t at = 1'790'000'000;  // 2026-09-21, a Monday, 14:13:20 UTC
  PollRequestLoop loop;
  MemoryTaskWindow window;
  ServiceSession session(loop.requests(), sim.site_address());
  session.set_cookies("ASP.NET_SessionId=test-session");
  session.log_in("worker01");
  {
    HistoryStore store(path, {}, [&] { return at + 60; });
    TaskWorkflow flow{window, session};
    flow.journal = &store;
    flow.wall_now = [&] { return at; };
    window.boxes = {{FilterBox::kPriceLow, "10"},
                    {FilterBox::kPriceHigh, "20"},
                    {FilterBox::kMinReward, "3"},
                    {FilterBox::kPeriod, "1"}};
    on_hosting_clicked(flow);
    ASSERT_TRUE(run_to_end(loop, auto_grab_tick(flow)));
    ASSERT_EQ(window.taken_reports.size(), 1u);
  }
  EXPECT_EQ(days_csv(HistoryReader(path).all_days()),
            days_csv_header() + "2026-09-21,5,4,3,1,1,5.25,0\n");
  std::ostringstream tries;
  write_tries_csv(HistoryReader(path), tries);
  const std::string when = local_time_iso(at) + ',' + local_time_iso(at) + ",1,";
  EXPECT_EQ(tries.str(), tries_csv_header() +                                       //
                             when + "11,12.00,3.50,refused,该任务需要视频认证\n" +  //
                             when + "12,13.00,4.00,lost,\n" +                       //
                             when + "14,15.00,5.25,taken,buyer-b\n");
}

}  // namespace
}  // namespace qtf
