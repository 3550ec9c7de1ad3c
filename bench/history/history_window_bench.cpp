// 托管记录 opened on a long history (bench_history_path): the window made, shown and read,
// offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/history/history_window.h"
#include "history_seed.h"

namespace {

void BM_OpenHistoryWindow(benchmark::State& state) {
  const std::string path = qtf::bench_history_path();
  for (auto _ : state) {
    qtf::HistoryWindow window(path, qtf::system_clocks(), nullptr);
    window.show();  // reads the history
    QApplication::processEvents();
    benchmark::DoNotOptimize(window.shown_days().size());
  }
  state.counters["history_mb"] = static_cast<double>(qtf::history_bytes(path)) / 1e6;
}
BENCHMARK(BM_OpenHistoryWindow)->Unit(benchmark::kMillisecond);

}  // namespace
