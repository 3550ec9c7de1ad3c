// How soon the window takes a key while a request waits for a slow service: key presses
// posted to the main window every 20 ms during a 2 s task hall request, timed from
// posting to the window's handling. The request runs beside the window on the one event
// loop, so a key should wait for nothing but the events before it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <vector>

#include "app/window/main_window.h"
#include "app/shell/qt_request_loop.h"
#include "net/http_request.h"
#include "site_simulator.h"

namespace qtf {
namespace {

using namespace std::chrono_literals;

// Notes when each posted key press reaches the window.
class KeyWatch : public QObject {
 public:
  std::vector<double> latencies_ms;
  QElapsedTimer clock;
  qint64 posted_at_ns = -1;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && posted_at_ns >= 0) {
      latencies_ms.push_back(static_cast<double>(clock.nsecsElapsed() - posted_at_ns) / 1e6);
      posted_at_ns = -1;
    }
    return QObject::eventFilter(watched, event);
  }
};

void BM_KeyPressDuringASlowRequest(benchmark::State& state) {
  sim::SiteSimulator site;
  site.start();
  site.change_scenario([](sim::Scenario& s) {
    s.fault = sim::Fault::kDelay;
    s.fault_path = "/member/taskHall/";
    s.delay = 2s;
  });
  MainWindow window;
  window.show();
  QtRequestLoop requests;
  KeyWatch watch;
  watch.clock.start();
  window.installEventFilter(&watch);

  for (auto _ : state) {
    watch.latencies_ms.clear();
    QEventLoop wait;  // the program's loop stands in here: the benchmark has no exec of its own
    HttpRequestParams params;
    params.url = site.site_address() + "/member/taskHall/";
    bool answered = false;
    start_http_request(requests.requests(), params, [&](HttpResponse) {
      answered = true;
      wait.quit();
    });
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, [&] {
      watch.posted_at_ns = watch.clock.nsecsElapsed();
      QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
      QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"));
    });
    keys.start(20);
    if (!answered) wait.exec();
    keys.stop();
    if (watch.latencies_ms.size() < 50) {
      state.SkipWithError("too few key presses were handled during the request");
      return;
    }
    std::sort(watch.latencies_ms.begin(), watch.latencies_ms.end());
    state.counters["keys"] = static_cast<double>(watch.latencies_ms.size());
    state.counters["median_ms"] = watch.latencies_ms[watch.latencies_ms.size() / 2];
    state.counters["max_ms"] = watch.latencies_ms.back();
  }
}
BENCHMARK(BM_KeyPressDuringASlowRequest)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qtf
