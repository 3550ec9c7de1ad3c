// The figures of a run of hosting ticks, reported as counters: the first tick (cold: no
// connection yet) apart from the median of the others (warm), and, where a proxy
// counts them, the connections and round trips of each.
//
//   TickFigures figures;
//   figures.add(seconds, counted);   // once per tick, the cold one first
//   figures.add_arrivals(requests);  // or: timed by the simulator, with the gaps between requests
//   figures.report(state);           // cold_ms, warm_ms, cold_conns, warm_conns, cold_rtts, warm_rtts
//   hall.report(state, "hall_");     // hall_cold_ms, hall_warm_ms
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "site_simulator.h"

namespace qtf::race {

// The seconds a tick timed on the client took so far.
inline double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// From the arrival of the first request to the arrival of the last.
inline double seconds_from_hall_to_post_back(const std::vector<sim::RecordedRequest>& requests) {
  return std::chrono::duration<double>(requests.back().received_at - requests.front().received_at).count();
}

// What a proxy counted during one tick.
struct ProxyCounts {
  int connections = 0;
  int round_trips = 0;
};

class TickFigures {
 public:
  void add(double tick_seconds, std::optional<ProxyCounts> counted = std::nullopt) {
    seconds_.push_back(tick_seconds);
    if (counted) counts_.push_back(*counted);
  }
  // The tick as the simulator saw it: from the first request's arrival to the last's,
  // and the gaps between consecutive arrivals.
  void add_arrivals(const std::vector<sim::RecordedRequest>& requests) {
    add(seconds_from_hall_to_post_back(requests));
    gaps_.resize(requests.size() - 1);
    for (std::size_t i = 1; i < requests.size(); ++i) {
      gaps_[i - 1].push_back(std::chrono::duration<double>(requests[i].received_at - requests[i - 1].received_at).count());
    }
  }
  double last_seconds() const { return seconds_.back(); }

  // prefix goes before the names of the time counters, e.g. "hall_" for hall_cold_ms.
  void report(benchmark::State& state, const std::string& prefix = "") const {
    if (seconds_.empty()) return;
    state.counters[prefix + "cold_ms"] = seconds_.front() * 1e3;
    if (seconds_.size() > 1) {
      state.counters[prefix + "warm_ms"] = median({seconds_.begin() + 1, seconds_.end()}) * 1e3;
    }
    // gap1_ms: hall to check, gap2_ms: check to buyer page, gap3_ms: buyer page to post-back (warm).
    for (std::size_t i = 0; i < gaps_.size() && gaps_[i].size() > 1; ++i) {
      state.counters["gap" + std::to_string(i + 1) + "_ms"] = median({gaps_[i].begin() + 1, gaps_[i].end()}) * 1e3;
    }
    if (counts_.size() != seconds_.size()) return;
    state.counters["cold_conns"] = counts_.front().connections;
    state.counters["cold_rtts"] = counts_.front().round_trips;
    if (counts_.size() == 1) return;
    std::vector<double> connections, round_trips;
    for (auto it = counts_.begin() + 1; it != counts_.end(); ++it) {
      connections.push_back(it->connections);
      round_trips.push_back(it->round_trips);
    }
    state.counters["warm_conns"] = median(connections);
    state.counters["warm_rtts"] = median(round_trips);
  }

 private:
  static double median(std::vector<double> values) {
    std::ranges::nth_element(values, values.begin() + values.size() / 2);
    return values[values.size() / 2];
  }

  std::vector<double> seconds_;
  std::vector<std::vector<double>> gaps_;
  std::vector<ProxyCounts> counts_;
};

}  // namespace qtf::race
