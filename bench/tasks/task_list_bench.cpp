// refresh_task_list on task halls of growing size: the time per row must stay flat
// (no list filling that grows with the rows already in it).
#include <benchmark/benchmark.h>

#include <string>

#include "memory_task_window.h"
#include "site_simulator.h"
#include "tasks/task_hall.h"
#include "tasks/task_workflow.h"

namespace {

void refresh_hall_of(benchmark::State& state, qtf::TaskWindow& window) {
  const int task_count = static_cast<int>(state.range(0));
  qtf::sim::SiteSimulator sim;
  sim.start();
  qtf::sim::Scenario scenario;
  for (int i = 0; i < task_count; ++i) {
    scenario.tasks.push_back({std::to_string(100000 + i), std::to_string(10 + i % 90) + ".50", "3.00"});
  }
  sim.set_scenario(scenario);
  qtf::Text cookies = "ASP.NET_SessionId=test-session";
  qtf::TaskWorkflow flow{window, sim.site_address(), cookies};
  for (auto _ : state) {
    qtf::refresh_task_list(flow);
    if (window.row_count() != task_count) {
      state.SkipWithError("the list does not hold every task of the hall");
      return;
    }
  }
  // Per row of client (main thread) CPU time; the simulator runs on threads of its own.
  state.counters["per_row"] =
      benchmark::Counter(task_count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RefreshIntoMemoryList(benchmark::State& state) {
  qtf::MemoryTaskWindow window;
  refresh_hall_of(state, window);
}
BENCHMARK(BM_RefreshIntoMemoryList)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
