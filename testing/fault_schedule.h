// Seeded faults for the simulator's requests: answers at once, late (up to twice the
// requests' time-out), never, reset, or a byte or a header line at a time. Each request
// draws its fault from the seed, its method, target and body, and how often the same
// request came before, so a run is repeated by its seed whatever order the simulator's
// threads serve requests in.
//
//   FaultSchedule faults(seed, 1s);
//   sim.change_scenario([&](sim::Scenario& s) { faults.install(s); });
//   ... after the run:
//   sim::FaultChoice got = faults.drawn("POST /Ajax/Task.ashx action=checkRobTask&itemId=3");
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "site_simulator.h"

namespace qtf {

class FaultSchedule {
 public:
  FaultSchedule(std::uint64_t seed, std::chrono::milliseconds time_out);
  FaultSchedule(const FaultSchedule&) = delete;
  FaultSchedule& operator=(const FaultSchedule&) = delete;

  // Only requests whose target starts with one of these draw faults; the rest are
  // answered as usual. Empty: every request.
  void only_for(std::vector<std::string> target_prefixes) { prefixes_ = std::move(target_prefixes); }
  // Lets the scenario draw from this schedule, which must outlive the simulator's use of it.
  void install(sim::Scenario& scenario);
  // The fault for this request; from any thread.
  sim::FaultChoice draw(const sim::RecordedRequest& request);
  // What the occurrence-th request with this key ("METHOD target body") drew; kNone when
  // it never came or drew nothing.
  sim::FaultChoice drawn(const std::string& key, int occurrence = 0) const;

  // Whether a request with this fault must be answered within its time-out, or must not be.
  bool answers_in_time(const sim::FaultChoice& choice) const;
  bool stays_silent_past_time_out(const sim::FaultChoice& choice) const;

  static std::string key_of(const sim::RecordedRequest& request);

 private:
  std::uint64_t seed_;
  std::chrono::milliseconds time_out_;
  std::vector<std::string> prefixes_;
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<sim::FaultChoice>> drawn_;
};

// Seeds from QTF_FAULT_SEEDS ("1,2,3" or "1-100"), else the given ones.
std::vector<std::uint64_t> fault_seeds(std::vector<std::uint64_t> fallback);
// A whole number from the environment variable, else fallback.
long long fault_setting(const char* name, long long fallback);

}  // namespace qtf
