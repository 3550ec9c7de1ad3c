// A long history for the benchmarks, written as hosting writes it: a tick a second for
// days on end over a hall of 20 tasks, a new task every 20 to 90 s (busy by day, quiet at
// night and at weekends) in place of the oldest, a quarter of them passing the filter and
// tried at every tick while they stay (mostly refused, some lost to others, a few taken),
// and one hosting run a day.
//
//   const std::string path = bench_history_path();   // made once, kept for the next bench
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace qtf {

struct SeedFigures {
  long long ticks = 0;
  double seconds = 0;  // to write them
};

// Writes days of history ending at end into a new file at path.
SeedFigures seed_history(const std::string& path, int days, std::time_t end);

// $QTF_HISTORY_BENCH_DB (default /tmp/qtf_history_bench.sqlite), made with
// $QTF_HISTORY_BENCH_DAYS days (default 180) up to now when it is not there yet.
std::string bench_history_path();

// The file's size with its write-ahead log.
std::uintmax_t history_bytes(const std::string& path);

}  // namespace qtf
