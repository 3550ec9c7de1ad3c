// One hosting tick over a 20 ms round trip, plain and TLS: a delay proxy on loopback in
// front of the simulator, timed on the client from the start of the tick to its end,
// with the connections each tick opens counted at the proxy. The program runs the tick
// through its task workflow; beside it the same four requests from a bare libcurl
// client on one kept-alive connection, from one with a new connection each, and from
// Python's requests.Session. The runs with no delay give the simulator's own time.
//
// TLS needs QTF_BENCH_TLS_CERT and QTF_BENCH_TLS_KEY (PEM, for www.localhost) and a
// system CA bundle that trusts them; scripts/bench makes both for its own process only.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "delay_proxy.h"
#include "python_client.h"
#include "testing/hosting_start.h"
#include "testing/memory_task_window.h"
#include "race_hall.h"
#include "replay_client.h"
#include "testing/run_to_end.h"
#include "tasks/hosting/task_workflow.h"
#include "tick_figures.h"

namespace qtf::race {
namespace {

constexpr int kTicks = 15;
using Clock = std::chrono::steady_clock;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// A proxy of its own for each run (arguments: TLS 0 or 1, one-way delay in ms), so that
// no client finds a connection of an earlier run; the site address that reaches it.
struct ProxiedSite {
  std::unique_ptr<proxy::DelayProxy> proxy;
  std::string address;
  std::string error;

  explicit ProxiedSite(const benchmark::State& state) {
    const bool tls = state.range(0) != 0;
    proxy::DelayProxyOptions options{.upstream_port = simulator().port(),
                                     .one_way_delay = std::chrono::milliseconds(state.range(1))};
    if (tls) {
      options.certificate_file = environment("QTF_BENCH_TLS_CERT");
      options.key_file = environment("QTF_BENCH_TLS_KEY");
      if (options.certificate_file.empty()) error = "QTF_BENCH_TLS_CERT is not set (run scripts/bench)";
    }
    proxy = std::make_unique<proxy::DelayProxy>(options);
    if (error.empty() && !proxy->start()) error = "the delay proxy did not start";
    address = (tls ? "https://www.localhost:" : "http://www.localhost:") + std::to_string(proxy->port());
  }

  ProxyCounts counts() const { return {proxy->connections(), proxy->round_trips()}; }
  ProxyCounts counts_since(const ProxyCounts& before) const {
    const ProxyCounts now = counts();
    return {now.connections - before.connections, now.round_trips - before.round_trips};
  }
};

void BM_ProgramTick(benchmark::State& state) {
  ProxiedSite site(state);
  if (!site.error.empty()) return state.SkipWithError(site.error.c_str());
  MemoryTaskWindow window;
  window.boxes = {{FilterBox::kPriceLow, kLowPrice}, {FilterBox::kPriceHigh, kHighPrice},
                  {FilterBox::kMinReward, kMinimumReward}, {FilterBox::kPeriod, "1"}};
  PollRequestLoop loop;
  ServiceSession session(loop.requests(), site.address);
  session.set_cookies(kSessionCookies);
  session.log_in("worker01");
  ManualClocks clocks(1700000000);
  TaskWorkflow flow(window, session, clocks);
  TickFigures figures;
  for (auto _ : state) {
    simulator().clear_requests();
    if (!start_hosting_now(flow, window, clocks)) return state.SkipWithError("hosting did not start");
    const ProxyCounts before = site.counts();
    const Clock::time_point start = Clock::now();
    if (!run_to_end(loop, flow.timer_fired())) return state.SkipWithError("the tick did not end");
    figures.add(seconds_since(start), site.counts_since(before));
    state.SetIterationTime(figures.last_seconds());
    if (flow.state() != HostingState::kStoppedTaken || !simulator().wait_for_requests(kRequestsPerTick, std::chrono::seconds(5))) {
      return state.SkipWithError("the tick did not take the task");
    }
  }
  program_script() = simulator().requests();
  figures.report(state);
}

// A run of ticks from one client: client_tick sends the script to the site and says
// whether every answer came back.
template <typename ClientTick>
void replay_ticks(benchmark::State& state, const ProxiedSite& site, ClientTick client_tick) {
  if (!site.error.empty()) return state.SkipWithError(site.error.c_str());
  const std::vector<sim::RecordedRequest> script = program_script();
  if (script.size() != kRequestsPerTick) return state.SkipWithError("no tick of the program to replay");
  TickFigures figures;
  bool same_bytes = true;
  for (auto _ : state) {
    simulator().clear_requests();
    const ProxyCounts before = site.counts();
    const Clock::time_point start = Clock::now();
    if (!client_tick(script)) return state.SkipWithError("a replayed request failed");
    figures.add(seconds_since(start), site.counts_since(before));
    state.SetIterationTime(figures.last_seconds());
    same_bytes = same_bytes && wire_bytes_match(script, simulator().requests());
  }
  figures.report(state);
  state.counters["same_bytes"] = same_bytes;
}

void BM_KeepAliveClient(benchmark::State& state) {
  ProxiedSite site(state);
  ReplayClient client;
  replay_ticks(state, site, [&](const std::vector<sim::RecordedRequest>& script) {
    for (const sim::RecordedRequest& request : script) {
      if (!client.send(site.address, request)) return false;
    }
    return true;
  });
}

void BM_NewConnectionClient(benchmark::State& state) {
  ProxiedSite site(state);
  replay_ticks(state, site, [&](const std::vector<sim::RecordedRequest>& script) {
    for (const sim::RecordedRequest& request : script) {
      if (!ReplayClient().send(site.address, request)) return false;
    }
    return true;
  });
}

// Python's start-up stays out of the figures: the script times each tick itself. A
// first session of one tick gives the cold tick's counts, a second one the warm ticks'
// (each session's first tick left out).
void BM_PythonRequestsClient(benchmark::State& state) {
  ProxiedSite site(state);
  if (!site.error.empty()) return state.SkipWithError(site.error.c_str());
  if (program_script().size() != kRequestsPerTick) return state.SkipWithError("no tick of the program to replay");
  const std::string script_file = write_script_file(program_script());
  const std::vector<PythonTick> cold = python_ticks(PythonClient::kRequests, site.address, script_file, 1);
  const ProxyCounts cold_counts = site.counts();
  simulator().clear_requests();
  const std::vector<PythonTick> run = python_ticks(PythonClient::kRequests, site.address, script_file, kTicks);
  const ProxyCounts run_counts = site.counts_since(cold_counts);
  std::remove(script_file.c_str());
  if (cold.size() != 1 || run.size() != static_cast<std::size_t>(kTicks)) {
    return state.SkipWithError("the Python client failed (is python3-requests installed?)");
  }
  // The run's warm ticks share what it counted beyond its own cold tick.
  const ProxyCounts warm_counts{(run_counts.connections - cold_counts.connections) / (kTicks - 1),
                                (run_counts.round_trips - cold_counts.round_trips) / (kTicks - 1)};
  TickFigures figures;
  figures.add(cold.front().seconds, cold_counts);
  for (std::size_t i = 1; i < run.size(); ++i) figures.add(run[i].seconds, warm_counts);
  for (auto _ : state) state.SetIterationTime(run.back().seconds);
  figures.report(state);
  const std::vector<sim::RecordedRequest> seen = simulator().requests();
  state.counters["same_bytes"] =
      wire_bytes_match(program_script(), {seen.end() - kRequestsPerTick, seen.end()});
}

// TLS 0 or 1, one-way delay 0 or 10 ms.
void race_arguments(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"tls", "delay_ms"})->Iterations(kTicks)->UseManualTime()->Unit(benchmark::kMillisecond);
  for (int tls : {0, 1}) {
    for (int delay : {0, 10}) bench->Args({tls, delay});
  }
}

BENCHMARK(BM_ProgramTick)->Apply(race_arguments);
BENCHMARK(BM_KeepAliveClient)->Apply(race_arguments);
BENCHMARK(BM_NewConnectionClient)->Apply(race_arguments);
BENCHMARK(BM_PythonRequestsClient)->Apply([](benchmark::internal::Benchmark* bench) {
  race_arguments(bench);
  bench->Iterations(1);
});

}  // namespace
}  // namespace qtf::race

int main(int argc, char** argv) {
  return qtf::race::run_race(argc, argv);
}
