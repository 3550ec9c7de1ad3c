// The refresh button from the simulator into the real task list widget: the time per row
// must stay flat from 1,000 to 20,000 tasks.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/window/main_window.h"
#include "app/window/widget_task_window.h"
#include "large_hall.h"
#include "settings/settings.h"
#include "testing/poll_request_loop.h"
#include "site_simulator.h"
#include "testing/run_to_end.h"
#include "tasks/hosting/task_workflow.h"

namespace qtf {
namespace {

void BM_RefreshIntoWidgetList(benchmark::State& state) {
  const int task_count = static_cast<int>(state.range(0));
  sim::SiteSimulator sim;
  sim.start();
  sim.set_scenario(hall_of(task_count));

  MainWindow window;
  window.show();
  PollRequestLoop loop;
  ServiceSession session(loop.requests(), sim.site_address());
  session.set_cookies("ASP.NET_SessionId=test-session");
  session.log_in("worker01");
  Settings settings({});  // keeps nothing
  WidgetTaskWindow tasks(window, system_clocks(), settings);
  TaskWorkflow flow(tasks, session, system_clocks());
  for (auto _ : state) {
    // The refresh ends showing the list, as the button's does.
    if (!run_to_end(loop, flow.refresh_clicked())) return state.SkipWithError("the refresh did not end");
    QApplication::processEvents();  // the view catches up, as after a real refresh
    if (tasks.row_count() != task_count) {
      state.SkipWithError("the list does not hold every task of the hall");
      return;
    }
  }
  state.counters["per_row"] = per_row(task_count);
}
BENCHMARK(BM_RefreshIntoWidgetList)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qtf
