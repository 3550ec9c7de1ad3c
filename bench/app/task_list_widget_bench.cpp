// Filling the task list: appending rows must stay linear, also at 20,000 rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "app/login_flow.h"
#include "app/main_window.h"
#include "app/widget_task_window.h"

namespace qtf {
namespace {

// Window, session and list are built once, outside the timing. Each pass clears the list and fills
// it again, so the clearing is timed too.
void BM_FillTaskList(benchmark::State& state) {
  MainWindow window;
  window.show();
  Text cookies;
  LoginBrowser browser;
  LoginSession login{"", cookies, browser, *window.按钮1};
  WidgetTaskWindow tasks(window, login, "");
  for (auto _ : state) {
    tasks.delete_all_rows();
    for (int row = 0; row < state.range(0); ++row) {
      // The label counts from 1 but set_cell from 0: the first row is labelled "1" and filled as
      // row 0.
      tasks.append_row(std::to_string(row + 1));
      tasks.set_cell(row, kTaskIdColumn, "17");
      tasks.set_cell(row, kPriceColumn, "12.00");
      tasks.set_cell(row, kRewardColumn, "3.50");
    }
    QApplication::processEvents();  // the view catches up once
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FillTaskList)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace qtf

int main(int argc, char** argv) {
  // Must come before the QApplication, which picks its platform plugin when constructed; offscreen
  // needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
