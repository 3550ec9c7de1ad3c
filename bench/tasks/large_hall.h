// Task halls of a chosen size for the list benches, and the per-row figure they report.
//
//   sim.set_scenario(hall_of(20000));
//   state.counters["per_row"] = per_row(20000);
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "site_simulator.h"

namespace qtf {

// task_count tasks with varied prices.
inline sim::Scenario hall_of(int task_count) {
  sim::Scenario scenario;
  for (int i = 0; i < task_count; ++i) {
    scenario.tasks.push_back({std::to_string(100000 + i), std::to_string(10 + i % 90) + ".50", "3.00"});
  }
  return scenario;
}

// Client (main thread) CPU time per row; the simulator runs on threads of its own.
inline benchmark::Counter per_row(int task_count) {
  return benchmark::Counter(task_count,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace qtf
