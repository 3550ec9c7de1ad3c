// The hosting tick across a link the kernel's own TCP crosses (tools/link_sim: 10 ms each
// way, 20 Mbit/s), against a hall of 220 varied tasks of some 78 KB, one tick a second.
// The simulator listens on the server side with Reno as its congestion control: after a
// second idle, Reno starts the next answer from its initial window again, as servers
// commonly do, so a plain hall takes round trips that a gzipped one does not.
// Timed on the client: the program's hall fetch and its whole tick (hall, check, buyer
// page, post-back), each with the simulator's compression off and on; libcurl on one kept
// connection sending the program's requests, plain and asking for gzip; and Python's
// requests.Session asking for gzip. Times are the tick's and its hall fetch's.
//
// Run under link_sim, as scripts/bench does:
//   build/link_sim --delay-ms 10 --rate-mbit 20 -- build/link_tick_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gzip_body.h"
#include "link_ends.h"
#include "python_client.h"
#include "race_hall.h"
#include "replay_client.h"
#include "testing/poll_request_loop.h"
#include "testing/hosting_start.h"
#include "testing/memory_task_window.h"
#include "testing/run_to_end.h"
#include "tasks/hosting/task_workflow.h"
#include "tick_figures.h"

namespace qtf::race {
namespace {

constexpr int kTicks = 11;
constexpr auto kIdleBeforeTick = std::chrono::seconds(1);
using Clock = std::chrono::steady_clock;

// The simulator on the server side of the link, made by main.
std::unique_ptr<sim::SiteSimulator>& link_site() {
  static std::unique_ptr<sim::SiteSimulator> site;
  return site;
}

// The program's own calls, here alone: runs the refresh button's hall fetch, or a whole
// hosting tick, and returns once it has ended; false when it did not end.
bool run_program(PollRequestLoop& loop, TaskWorkflow& flow, bool whole_tick) {
  return run_to_end(loop, whole_tick ? flow.timer_fired() : flow.refresh_clicked());
}

// The program: argument 0 its hall fetch, 1 its whole tick; argument 1 the simulator's
// compression off or on; argument 2 抢先请求 (the early buyer page) off or on.
void BM_Program(benchmark::State& state) {
  const bool whole_tick = state.range(0) != 0;
  sim::SiteSimulator& site = *link_site();
  site.change_scenario([&](sim::Scenario& s) { s.compress = state.range(1) != 0; });
  MemoryTaskWindow window;
  window.boxes = {{FilterBox::kPriceLow, kLowPrice}, {FilterBox::kPriceHigh, kHighPrice},
                  {FilterBox::kMinReward, kMinimumReward}, {FilterBox::kPeriod, "1"}};
  PollRequestLoop loop;
  ServiceSession session(loop.requests(), site.site_address());
  session.set_cookies(kSessionCookies);
  session.log_in("worker01");  // the refresh button's login gate
  ManualClocks clocks(1700000000);
  TaskWorkflow flow(window, session, clocks);
  flow.set_early_buyer_page(state.range(2) != 0);
  TickFigures figures;
  const std::size_t connections_before = site.accepted_connections();
  for (auto _ : state) {
    std::this_thread::sleep_for(kIdleBeforeTick);
    site.clear_requests();
    if (whole_tick && !start_hosting_now(flow, window, clocks)) return state.SkipWithError("hosting did not start");
    const Clock::time_point start = Clock::now();
    if (!run_program(loop, flow, whole_tick)) return state.SkipWithError("the program's requests did not end");
    figures.add(seconds_since(start));
    state.SetIterationTime(figures.last_seconds());
    const bool done = whole_tick ? flow.state() == HostingState::kStoppedTaken && site.wait_for_requests(kRequestsPerTick, std::chrono::seconds(5))
                                 : window.rows.size() == site.scenario().tasks.size();
    if (!done) return state.SkipWithError(whole_tick ? "the tick did not take the task" : "the hall was not read");
  }
  if (whole_tick && !flow.early_buyer_page()) program_script() = site.requests();
  figures.report(state);
  state.counters["conns"] = static_cast<double>(site.accepted_connections() - connections_before);
}

// The program's requests with their Accept-Encoding line replaced: one asking for gzip,
// added before Content-Length, which the clients send last, or none at all.
std::vector<sim::RecordedRequest> with_accept_encoding(std::vector<sim::RecordedRequest> script, bool gzip) {
  for (sim::RecordedRequest& request : script) {
    std::vector<std::string>& lines = request.header_lines;
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("Accept-Encoding:"); });
    if (!gzip) continue;
    const auto length = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& line) { return line.starts_with("Content-Length:"); });
    lines.insert(length, "Accept-Encoding: gzip");
  }
  return script;
}

// libcurl on one kept connection; argument 0: asking for gzip or not.
void BM_CurlKeptAlive(benchmark::State& state) {
  const bool gzip = state.range(0) != 0;
  sim::SiteSimulator& site = *link_site();
  site.change_scenario([](sim::Scenario& s) { s.compress = true; });
  if (program_script().size() != kRequestsPerTick) return state.SkipWithError("no tick of the program to replay");
  const std::vector<sim::RecordedRequest> script = with_accept_encoding(program_script(), gzip);
  ReplayClient client(gzip);
  TickFigures figures;
  TickFigures hall;
  bool same_bytes = true;
  const std::size_t connections_before = site.accepted_connections();
  for (auto _ : state) {
    std::this_thread::sleep_for(kIdleBeforeTick);
    site.clear_requests();
    const Clock::time_point start = Clock::now();
    for (const sim::RecordedRequest& request : script) {
      if (!client.send(site.site_address(), request)) return state.SkipWithError("a replayed request failed");
      if (&request == &script.front()) {
        hall.add(seconds_since(start));
        if (client.body().find("RobTask(") == std::string::npos) return state.SkipWithError("the hall was not read");
      }
    }
    figures.add(seconds_since(start));
    state.SetIterationTime(figures.last_seconds());
    same_bytes = same_bytes && wire_bytes_match(script, site.requests());
  }
  figures.report(state);
  hall.report(state, "hall_");
  state.counters["conns"] = static_cast<double>(site.accepted_connections() - connections_before);
  state.counters["same_bytes"] = same_bytes;
}

// Python's requests.Session asking for gzip, one session for every tick; Python's start
// stays out of the figures, since the script times each tick itself.
void BM_PythonRequests(benchmark::State& state) {
  sim::SiteSimulator& site = *link_site();
  site.change_scenario([](sim::Scenario& s) { s.compress = true; });
  if (program_script().size() != kRequestsPerTick) return state.SkipWithError("no tick of the program to replay");
  const std::vector<sim::RecordedRequest> script = with_accept_encoding(program_script(), true);
  const std::string script_file = write_script_file(script);
  const std::size_t connections_before = site.accepted_connections();
  const double pause = std::chrono::duration<double>(kIdleBeforeTick).count();
  const std::vector<PythonTick> ticks = python_ticks(PythonClient::kRequests, site.site_address(), script_file, kTicks, pause);
  std::remove(script_file.c_str());
  if (ticks.size() != static_cast<std::size_t>(kTicks)) {
    return state.SkipWithError("the Python client failed (is python3-requests installed?)");
  }
  TickFigures figures;
  TickFigures hall;
  for (const PythonTick& tick : ticks) {
    figures.add(tick.seconds);
    hall.add(tick.hall_seconds);
  }
  for (auto _ : state) state.SetIterationTime(ticks.back().seconds);
  figures.report(state);
  hall.report(state, "hall_");
  state.counters["conns"] = static_cast<double>(site.accepted_connections() - connections_before);
  const std::vector<sim::RecordedRequest> seen = site.requests();
  state.counters["same_bytes"] = wire_bytes_match(script, {seen.end() - kRequestsPerTick, seen.end()});
}

void ticks_of(benchmark::internal::Benchmark* bench) {
  bench->Iterations(kTicks)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Program)
    ->ArgNames({"tick", "compress", "early"})
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({1, 0, 1})
    ->Args({1, 1, 1})
    ->Apply(ticks_of);
BENCHMARK(BM_CurlKeptAlive)->ArgNames({"gzip"})->Arg(0)->Arg(1)->Apply(ticks_of);
BENCHMARK(BM_PythonRequests)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qtf::race

int main(int argc, char** argv) {
  const std::optional<qtf::link::LinkEnds> ends = qtf::link::link_ends_from_environment();
  if (!ends) {
    std::fprintf(stderr, "link_tick_bench runs under link_sim: link_sim --delay-ms 10 --rate-mbit 20 -- %s\n", argv[0]);
    return 2;
  }
  auto& site = qtf::race::link_site();
  site = std::make_unique<qtf::sim::SiteSimulator>(
      qtf::sim::ListenOptions{.address = ends->server_address, .congestion_control = "reno"});
  site->set_scenario(qtf::race::varied_race_hall());
  bool started = false;
  // Its sockets, and its threads, stay on the server side.
  qtf::link::run_in_namespace(ends->server_netns, [&] { started = site->start(); });
  if (!started) {
    std::fprintf(stderr, "link_tick_bench: the simulator cannot listen on %s\n", ends->server_address.c_str());
    return 1;
  }
  const std::string hall = qtf::sim::task_hall_page(site->scenario().tasks, site->scenario().charset);
  benchmark::AddCustomContext("hall_bytes", std::to_string(hall.size()));
  benchmark::AddCustomContext("hall_gzip_bytes", std::to_string(qtf::sim::gzip_compressed(hall).size()));
  curl_global_init(CURL_GLOBAL_DEFAULT);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  site->stop();
  curl_global_cleanup();
  return 0;
}
