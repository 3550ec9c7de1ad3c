// The figures of a run of hosting ticks, reported as counters: the first tick (cold: no
// connection yet) apart from the median of the others (warm), and the connections
// each opened where a proxy counts them.
//
//   TickFigures figures;
//   figures.add(seconds, connections_opened);   // once per tick, the cold one first
//   figures.report(state);   // cold_ms, warm_ms, cold_conns, warm_conns
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "site_simulator.h"

namespace qtf::race {

// From the arrival of the first request to the arrival of the last.
inline double seconds_from_hall_to_post_back(const std::vector<sim::RecordedRequest>& requests) {
  return std::chrono::duration<double>(requests.back().received_at - requests.front().received_at).count();
}

struct TickFigures {
  std::vector<double> seconds;
  std::vector<int> connections;
  bool connections_counted = false;  // a proxy counted them

  void add(double tick_seconds) {
    seconds.push_back(tick_seconds);
    connections.push_back(0);
  }
  void add(double tick_seconds, int connections_opened) {
    seconds.push_back(tick_seconds);
    connections.push_back(connections_opened);
    connections_counted = true;
  }

  void report(benchmark::State& state) const {
    if (seconds.empty()) return;
    std::vector<double> warm(seconds.begin() + 1, seconds.end());
    state.counters["cold_ms"] = seconds.front() * 1e3;
    if (connections_counted) state.counters["cold_conns"] = connections.front();
    if (warm.empty()) return;
    std::ranges::nth_element(warm, warm.begin() + warm.size() / 2);
    state.counters["warm_ms"] = warm[warm.size() / 2] * 1e3;
    if (!connections_counted) return;
    double warm_connections = 0;
    for (std::size_t i = 1; i < connections.size(); ++i) warm_connections += connections[i];
    state.counters["warm_conns"] = warm_connections / static_cast<double>(warm.size());
  }
};

}  // namespace qtf::race
