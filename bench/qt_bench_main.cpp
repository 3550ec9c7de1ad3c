// main() of the benchmarks that open windows: offscreen, without the runner's buses, in a
// QApplication.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "testing/no_buses.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qtf::use_no_buses();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
