// The race the benchmarks time: a task hall of 300 tasks outside the filter and, last,
// one task every worker wants, which the service lets anyone take again and again.
//
//   sim.set_scenario(race_hall());
//   ... filter boxes: kLowPrice, kHighPrice, kMinimumReward ...
#pragma once

#include <string>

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

}  // namespace qtf::race
