// What 托管记录 and --history-csv ask of a long history (bench_history_path: 180 days at a
// tick a second unless told otherwise): the last 30 days, this week, the hours of the last
// 7 days, every day, every try. The file's size is the counter history_mb.
#include <benchmark/benchmark.h>

#include <ctime>
#include <sstream>

#include "history/history_csv.h"
#include "history/history_reader.h"
#include "history/local_day.h"
#include "history_seed.h"

namespace {

void report_size(benchmark::State& state, const std::string& path) {
  state.counters["history_mb"] = static_cast<double>(qtf::history_bytes(path)) / 1e6;
}

void BM_WindowQueries(benchmark::State& state) {
  const std::string path = qtf::bench_history_path();
  const std::time_t now = std::time(nullptr);
  for (auto _ : state) {
    const qtf::HistoryReader history(path);
    auto days = history.days(qtf::local_day(qtf::local_day_start_before(now, 29)), qtf::local_day(now));
    auto week = history.days(qtf::local_day(qtf::week_start(now)), qtf::local_day(now));
    auto hours = history.first_seen_hours(qtf::local_day_start_before(now, 6), now);
    benchmark::DoNotOptimize(days);
    benchmark::DoNotOptimize(week);
    benchmark::DoNotOptimize(hours);
  }
  report_size(state, path);
}
BENCHMARK(BM_WindowQueries)->Unit(benchmark::kMillisecond);

void BM_DaysCsv(benchmark::State& state) {
  const std::string path = qtf::bench_history_path();
  for (auto _ : state) {
    std::string csv = qtf::days_csv(qtf::HistoryReader(path).all_days());
    benchmark::DoNotOptimize(csv);
  }
}
BENCHMARK(BM_DaysCsv)->Unit(benchmark::kMillisecond);

void BM_TriesCsv(benchmark::State& state) {
  const std::string path = qtf::bench_history_path();
  for (auto _ : state) {
    std::ostringstream out;
    qtf::write_tries_csv(qtf::HistoryReader(path), out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_TriesCsv)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
