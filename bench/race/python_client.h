// Python clients of the race, run from a benchmark: requests.Session (requests_tick.py)
// and a minimal grabber on http.client (http_client_tick.py). The program's requests go
// to a script file, and the script times each tick.
//
//   const std::string file = write_script_file(program_script());
//   for (const PythonTick& tick : python_ticks(PythonClient::kRequests, site_address, file, 10, 1.0)) ...
//   std::remove(file.c_str());
#pragma once

#include <string>
#include <vector>

#include "site_simulator.h"

namespace qtf::race {

// A file for requests_tick.py, one request a line: method, target, header lines joined
// by CR LF and body, tab-separated, the last two in hex; its path.
std::string write_script_file(const std::vector<sim::RecordedRequest>& script);

enum class PythonClient { kRequests, kHttpClient };

struct PythonTick {
  double seconds = 0;       // the whole tick
  double hall_seconds = 0;  // its first request
};

// Runs the script's requests ticks times on one session (kHttpClient: one connection),
// idle for pause_seconds before each (kRequests only); the times of each tick, or nothing
// when the client failed.
std::vector<PythonTick> python_ticks(PythonClient client, const std::string& site_address, const std::string& script_file, int ticks,
                                     double pause_seconds = 0);

}  // namespace qtf::race
