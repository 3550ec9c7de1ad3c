// One hosting tick in the real main window: 301 rows, one of them grabbable, against the
// simulator on loopback, timed from the arrival of the task hall request to the arrival
// of the post-back. Beside it the same four requests, byte for byte, from a minimal
// client on one kept-alive connection, from one with a new connection each (the floor
// of a client that does not keep its connections), and from a minimal grabber written in
// Python's http.client on one kept connection, which also reads what a grab needs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "app/login/login_flow.h"
#include "app/shell/program.h"
#include "python_client.h"
#include "race_hall.h"
#include "replay_client.h"
#include "testing/no_buses.h"
#include "tick_figures.h"

namespace qtf::race {
namespace {

constexpr int kTicks = 40;
constexpr qint64 kTickTimeLimitMs = 10'000;

template <typename Widget>
Widget& control(QWidget& window, const char* name) {
  Widget* found = window.findChild<Widget*>(QString::fromUtf8(name));
  if (found == nullptr) qFatal("the main window has no control named %s", name);
  return *found;
}

// The program as the worker runs it: logged in, filter set, hosting on its shortest period.
// Controls are found by their form names.
class HostingProgram {
 public:
  HostingProgram() : program_(settings_.path().toStdString(), simulator().site_address()) {
    program_.session().set_cookies(kSessionCookies);
    program_.start();
    QWidget& window = program_.window();
    confirm_login(program_.login(), "worker01");
    control<QLineEdit>(window, "编辑框2").setText(kLowPrice);
    control<QLineEdit>(window, "编辑框3").setText(kHighPrice);
    control<QLineEdit>(window, "编辑框4").setText(kMinimumReward);
    control<QLineEdit>(window, "编辑框6").setText("0.5");  // the shortest period it takes
  }

  // Starts hosting and runs the window until the timer stops, which the tick that takes
  // the task does; the requests of that tick.
  std::vector<sim::RecordedRequest> tick() {
    simulator().clear_requests();
    QWidget& window = program_.window();
    QTimer& timer = control<QTimer>(window, "时钟1");
    control<QPushButton>(window, "按钮4").click();
    QElapsedTimer waited;
    waited.start();
    while (timer.isActive() && waited.elapsed() < kTickTimeLimitMs) QApplication::processEvents();
    return timer.isActive() ? std::vector<sim::RecordedRequest>{} : simulator().requests();
  }

 private:
  QTemporaryDir settings_;  // pz.ini, written by each click of 按钮4
  Program program_;
};

void BM_WindowTick(benchmark::State& state) {
  HostingProgram program;
  TickFigures figures;
  for (auto _ : state) {
    program_script() = program.tick();
    if (program_script().size() != kRequestsPerTick) {
      state.SkipWithError("the tick did not take the task with four requests");
      return;
    }
    figures.add_arrivals(program_script());
    state.SetIterationTime(figures.last_seconds());
  }
  figures.report(state);
}
BENCHMARK(BM_WindowTick)->Iterations(kTicks)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Replays the program's tick; kept_alive false: a new client, so a new connection, for
// every request.
void replay_ticks(benchmark::State& state, bool kept_alive) {
  const std::vector<sim::RecordedRequest> script = program_script();
  if (script.size() != kRequestsPerTick) {
    state.SkipWithError("no tick of the program to replay");
    return;
  }
  ReplayClient kept_client;
  TickFigures figures;
  bool same_bytes = true;
  for (auto _ : state) {
    simulator().clear_requests();
    for (const sim::RecordedRequest& request : script) {
      ReplayClient new_client;
      if (!(kept_alive ? kept_client : new_client).send(simulator().site_address(), request)) {
        state.SkipWithError("a replayed request failed");
        return;
      }
    }
    const std::vector<sim::RecordedRequest> seen = simulator().requests();
    same_bytes = same_bytes && wire_bytes_match(script, seen);
    figures.add_arrivals(seen);
    state.SetIterationTime(figures.last_seconds());
  }
  figures.report(state);
  state.counters["same_bytes"] = same_bytes;
}

void BM_KeepAliveClient(benchmark::State& state) { replay_ticks(state, true); }
BENCHMARK(BM_KeepAliveClient)->Iterations(kTicks)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_NewConnectionClient(benchmark::State& state) { replay_ticks(state, false); }
BENCHMARK(BM_NewConnectionClient)->Iterations(kTicks)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The Python grabber runs all its ticks in one process; the simulator times each.
void BM_PythonHttpClient(benchmark::State& state) {
  const std::vector<sim::RecordedRequest> script = program_script();
  if (script.size() != kRequestsPerTick) return state.SkipWithError("no tick of the program to replay");
  const std::string script_file = write_script_file(script);
  TickFigures figures;
  bool same_bytes = true;
  for (auto _ : state) {
    simulator().clear_requests();
    const bool ran = python_ticks(PythonClient::kHttpClient, simulator().site_address(), script_file, kTicks).size() ==
                     static_cast<std::size_t>(kTicks);
    const std::vector<sim::RecordedRequest> seen = simulator().requests();
    if (!ran || seen.size() != script.size() * kTicks) {
      state.SkipWithError("the Python http.client grabber failed");
      break;
    }
    for (auto tick = seen.begin(); tick != seen.end(); tick += kRequestsPerTick) {
      const std::vector<sim::RecordedRequest> requests(tick, tick + kRequestsPerTick);
      same_bytes = same_bytes && wire_bytes_match(script, requests);
      figures.add_arrivals(requests);
    }
    state.SetIterationTime(figures.last_seconds());
  }
  std::remove(script_file.c_str());
  figures.report(state);
  state.counters["same_bytes"] = same_bytes;
}
BENCHMARK(BM_PythonHttpClient)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qtf::race

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Every tick takes a task and starts hosting: neither its notices nor its inhibitor
  // reach the runner's system.
  qtf::use_no_buses();
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  return qtf::race::run_race(argc, argv);
}
