// The race the benchmarks time: a task hall of 300 tasks outside the filter and, last,
// one task every worker wants, which the service lets anyone take again and again.
//
//   simulator().set_scenario(race_hall());
//   ... filter boxes: kLowPrice, kHighPrice, kMinimumReward ...
//   program_script() = simulator().requests();   // what the clients replay
//   return run_race(argc, argv);                  // from main: the simulator up, the benchmarks run
#pragma once

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>
#include <vector>

#include "site_simulator.h"

namespace qtf::race {

inline constexpr const char* kLowPrice = "10";
inline constexpr const char* kHighPrice = "20";
inline constexpr const char* kMinimumReward = "3";
inline constexpr const char* kSessionCookies = "ASP.NET_SessionId=test-session";
inline constexpr int kRequestsPerTick = 4;  // hall, check, buyer page, post-back

inline sim::Scenario race_hall() {
  sim::Scenario scenario;
  for (int i = 0; i < 300; ++i) scenario.tasks.push_back({std::to_string(100000 + i), "50.00", "5.00"});
  scenario.tasks.push_back({"17", "12.00", "3.50"});
  return scenario;
}

// The one simulator of a benchmark program, started by its main.
inline sim::SiteSimulator& simulator() {
  static sim::SiteSimulator sim;
  return sim;
}

// What the program sent in its last tick: the requests the clients replay.
inline std::vector<sim::RecordedRequest>& program_script() {
  static std::vector<sim::RecordedRequest> script;
  return script;
}

// Starts the simulator on the race hall, runs the benchmarks asked for and stops it.
inline int run_race(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  if (!simulator().start()) return 1;
  simulator().set_scenario(race_hall());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  simulator().stop();
  curl_global_cleanup();
  return 0;
}

}  // namespace qtf::race
