// refresh_task_list from the simulator into the real task list widget: the time per row
// must stay flat from 1,000 to 20,000 tasks.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/window/main_window.h"
#include "app/window/widget_task_window.h"
#include "large_hall.h"
#include "testing/poll_request_loop.h"
#include "site_simulator.h"
#include "testing/run_to_end.h"
#include "tasks/hall/task_hall.h"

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
  WidgetTaskWindow tasks(window, "");
  TaskWorkflow flow{tasks, session};
  for (auto _ : state) {
    if (!run_to_end(loop, refresh_task_list(flow))) return state.SkipWithError("the refresh did not end");
    tasks.show_update(flow.status);  // as a refresh does when it ends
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
