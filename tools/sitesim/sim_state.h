// What the simulator's threads share: the scenario, the record of requests, the
// sessions it issued and the tasks taken. Every member is guarded by mutex.
#pragma once

#include <condition_variable>
#include <deque>
#include <optional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "site_simulator.h"

namespace qtf::sim {

struct SimState {
  mutable std::mutex mutex;
  mutable std::condition_variable request_recorded;
  Scenario scenario;
  std::vector<RecordedRequest> requests;
  std::map<std::string, std::string> issued_sessions;  // session id -> name it logged in with
  std::vector<std::string> grabbed_tasks;
  std::set<std::string> checked_tasks;  // task ids a check request asked about
  // The release being played (the scenario's, once a request came), what it put in the
  // hall, and the times still to come of the days drawn so far.
  std::optional<TaskRelease> release_in_play;
  std::vector<ReleasedTask> released;
  std::deque<std::chrono::steady_clock::time_point> upcoming;
  long long release_days_drawn = 0;
};

}  // namespace qtf::sim
