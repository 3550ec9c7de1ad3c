// One hosting tick that takes a task, timed on the simulator's side from the arrival of
// the task hall request to the arrival of the post-back, beside the floor of the same
// four requests sent by a bare libcurl client with a new connection each.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "replay_client.h"
#include "testing/poll_request_loop.h"
#include "site_simulator.h"
#include "testing/hosting_start.h"
#include "testing/manual_clocks.h"
#include "testing/memory_task_window.h"
#include "testing/run_to_end.h"
#include "testing/temp_dir.h"
#include "history/history_store.h"
#include "tasks/hosting/task_workflow.h"
#include "tick_figures.h"

namespace {

using qtf::race::seconds_from_hall_to_post_back;
using qtf::sim::RecordedRequest;

// A hall of thirty tasks of which only task 17 passes the filter 10 < price < 20, reward > 3.
qtf::sim::Scenario hall_with_one_match() {
  qtf::sim::Scenario scenario;
  for (int i = 0; i < 30; ++i) scenario.tasks.push_back({std::to_string(100 + i), "50.00", "5.00"});
  scenario.tasks[12] = {"17", "12.00", "3.50"};
  return scenario;
}

// The simulator and a hosting window whose filter lets task 17 through.
struct Hosting {
  qtf::sim::SiteSimulator sim;
  bool started = sim.start();
  qtf::MemoryTaskWindow window;
  qtf::PollRequestLoop loop;
  qtf::ServiceSession session{loop.requests(), sim.site_address()};
  qtf::ManualClocks clocks{1700000000};
  qtf::TaskWorkflow flow;

  explicit Hosting(qtf::HostingJournal* journal = nullptr) : flow(window, session, clocks, journal) {
    session.set_cookies("ASP.NET_SessionId=test-session");
    session.log_in("worker01");
    sim.set_scenario(hall_with_one_match());
    window.boxes = {{qtf::FilterBox::kPriceLow, "10"},
                    {qtf::FilterBox::kPriceHigh, "20"},
                    {qtf::FilterBox::kMinReward, "3"},
                    {qtf::FilterBox::kPeriod, "1"}};
  }
  // 开始托管 again after the last tick took the task, and on to the time its tick is due.
  void start_hosting() {
    sim.clear_requests();
    qtf::start_hosting_now(flow, window, clocks);
  }
  // The requests of the tick due, which takes the task when all goes well; none when it
  // did not end.
  std::vector<RecordedRequest> tick() {
    if (!qtf::run_to_end(loop, flow.timer_fired())) return {};
    return sim.requests();
  }
};

// Ticks timed from the hall to the post-back, and whole (whole_tick_us: from the call to
// the tick's end, what it tells the journal included). between_ticks runs after each
// tick, untimed.
void time_ticks(benchmark::State& state, Hosting& hosting, const std::function<void()>& between_ticks = [] {}) {
  double whole_seconds = 0;
  for (auto _ : state) {
    hosting.start_hosting();
    const auto called = std::chrono::steady_clock::now();
    const std::vector<RecordedRequest> requests = hosting.tick();
    whole_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - called).count();
    if (requests.size() != 4 || hosting.flow.state() != qtf::HostingState::kStoppedTaken) {
      state.SkipWithError("the tick did not take the task with four requests");
      return;
    }
    state.SetIterationTime(seconds_from_hall_to_post_back(requests));
    between_ticks();
  }
  state.counters["whole_tick_us"] = benchmark::Counter(whole_seconds * 1e6, benchmark::Counter::kAvgIterations);
}

void BM_HostingTick(benchmark::State& state) {
  Hosting hosting;
  time_ticks(state, hosting);
}
BENCHMARK(BM_HostingTick)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same with the history kept: the tick tells a store that writes on its own thread.
// Between ticks the store is let finish, as a period of hosting lets it; how long that
// took is write_us.
void BM_HostingTickWithHistory(benchmark::State& state) {
  const qtf::TempDir dir;
  qtf::HistoryStore history(dir.file("history.sqlite"));
  Hosting hosting(&history);
  double write_seconds = 0;
  time_ticks(state, hosting, [&] {
    const auto ended = std::chrono::steady_clock::now();
    history.flush();
    write_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - ended).count();
  });
  state.counters["write_us"] = benchmark::Counter(write_seconds * 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HostingTickWithHistory)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BareCurlFloor(benchmark::State& state) {
  Hosting hosting;
  hosting.start_hosting();
  const std::vector<RecordedRequest> script = hosting.tick();  // what the workflow sends, to replay
  if (script.size() != 4) {
    state.SkipWithError("the workflow did not send four requests to replay");
    return;
  }
  for (auto _ : state) {
    hosting.sim.clear_requests();
    for (const RecordedRequest& request : script) qtf::race::ReplayClient().send(hosting.sim.site_address(), request);
    state.SetIterationTime(seconds_from_hall_to_post_back(hosting.sim.requests()));
  }
}
BENCHMARK(BM_BareCurlFloor)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  curl_global_cleanup();
  return 0;
}
