// The refresh button on task halls of growing size: the time per row must stay flat
// (no list filling that grows with the rows already in it).
#include <benchmark/benchmark.h>

#include "large_hall.h"
#include "testing/poll_request_loop.h"
#include "site_simulator.h"
#include "testing/memory_task_window.h"
#include "testing/run_to_end.h"
#include "tasks/hosting/task_workflow.h"

namespace {

void refresh_hall_of(benchmark::State& state, qtf::TaskWindow& window) {
  const int task_count = static_cast<int>(state.range(0));
  qtf::sim::SiteSimulator sim;
  sim.start();
  sim.set_scenario(qtf::hall_of(task_count));
  qtf::PollRequestLoop loop;
  qtf::ServiceSession session(loop.requests(), sim.site_address());
  session.set_cookies("ASP.NET_SessionId=test-session");
  session.log_in("worker01");
  qtf::TaskWorkflow flow(window, session, qtf::system_clocks());
  for (auto _ : state) {
    if (!qtf::run_to_end(loop, flow.refresh_clicked()) || window.row_count() != task_count) {
      state.SkipWithError("the list does not hold every task of the hall");
      return;
    }
  }
  state.counters["per_row"] = qtf::per_row(task_count);
}

void BM_RefreshIntoMemoryList(benchmark::State& state) {
  qtf::MemoryTaskWindow window;
  refresh_hall_of(state, window);
}
BENCHMARK(BM_RefreshIntoMemoryList)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
