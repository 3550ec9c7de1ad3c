// Draws the README's pictures of the main window: the real window against the simulator's
// demo scenario, in the states the walkthrough shows, each saved as FOLDER/NAME.png.
// Not a test; scripts/screenshots runs it.
//
//   build/window_screenshots docs
#include <QApplication>
#include <QTest>
#include <QTime>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/shell/program.h"
#include "hosting_setup.h"
#include "site_simulator.h"
#include "testing/no_buses.h"
#include "testing/temp_dir.h"
#include "widgets/show_message.h"

namespace {

using namespace qtf;

struct Shot {
  const char* name;
  // Brings the window into the state; false when it did not get there.
  std::function<bool(Program&, sim::SiteSimulator&)> arrange;
};

bool wait(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20000); }

QString state_word(Program& program) { return program.window().hosting_state_label->text(); }

// The demo's task that can be taken answers as the others do: hosting goes on.
void take_nothing(sim::Scenario& s) { s.check_msg.erase("52811"); }

}  // namespace

int main(int argc, char* argv[]) {
  use_no_buses();  // the pictures host: no notice or inhibitor of theirs reaches this system
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_screenshots FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  MessageBoxes::answer_unasked_with_default(true);

  const Shot shots[] = {
      // Hosting, a task taken: its row held and highlighted, the list sorted by price.
      {"grabbed_task",
       [](Program& program, sim::SiteSimulator&) {
         if (!host_until_stopped(program, 20000)) return false;
         program.window().task_list->sort_by(kPriceColumn);
         return state_word(program) == QString::fromUtf8("已停止：抢到任务");
       }},
      // Hosting, while the service refuses connections: the state word in the warning colour.
      {"cannot_connect",
       [](Program& program, sim::SiteSimulator& site) {
         site.change_scenario(take_nothing);
         if (!start_hosting(program, "1")) return false;
         if (!wait([&] { return program.workflow().ticks() >= 1; })) return false;
         site.change_scenario([](sim::Scenario& s) { s.fault = sim::Fault::kRefuse; });
         return wait([&] { return state_word(program) == QString::fromUtf8("无法连接"); });
       }},
      // A task taken rings until the worker says they saw it: 知道了 in 停止托管's place.
      {"take_ringing",
       [](Program& program, sim::SiteSimulator&) {
         return host_until_stopped(program, 20000) && program.window().acknowledge_button->isVisible();
       }},
      // Hosting hours that begin later: hosting waits for them without a request.
      {"waiting_for_hours",
       [](Program& program, sim::SiteSimulator&) {
         const QTime now = QTime::currentTime();
         program.window().hosting_hours_box->setChecked(true);
         program.window().hours_from_box->setTime(now.addSecs(2 * 3600));
         program.window().hours_to_box->setTime(now.addSecs(10 * 3600));
         QTest::keyClick(program.window().hours_to_box, Qt::Key_Return);  // in force once typed
         if (!start_hosting(program, "1")) return false;
         return wait([&] { return state_word(program) == QString::fromUtf8("等待托管时间"); });
       }},
      // The window made larger, hosting: the list and the status bar take the room.
      {"main_window",
       [](Program& program, sim::SiteSimulator& site) {
         site.change_scenario(take_nothing);
         program.window().resize(900, 640);
         if (!start_hosting(program, "1")) return false;
         return wait([&] { return program.workflow().ticks() >= 2 && !program.workflow().busy(); });
       }},
  };
  int failures = 0;
  for (const Shot& shot : shots) {
    TempDir dir;
    sim::SiteSimulator site;
    if (!site.start()) return 1;
    site.set_scenario(sim::demo_scenario());
    // With a history, as the program keeps one: 托管记录 can be opened.
    auto program = std::make_unique<Program>(dir.path(), site.site_address(), std::string(), std::string(),
                                             std::string(), dir.file("history.sqlite"));
    program->start();
    if (!QTest::qWaitForWindowExposed(&program->window()) || !shot.arrange(*program, site)) {
      std::fprintf(stderr, "window_screenshots: %s: the window did not get there: %s %s\n", shot.name,
                   qPrintable(program->window().hosting_state_label->text()),
                   qPrintable(program->window().hosting_status_label->text()));
      ++failures;
      continue;
    }
    QTest::qWait(100);  // the last repaint
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(shot.name) + QStringLiteral(".png");
    if (!program->window().grab().save(path)) {
      std::fprintf(stderr, "window_screenshots: cannot write %s\n", qPrintable(path));
      ++failures;
    }
    program->workflow().stop_hosting_clicked();
  }
  return failures == 0 ? 0 : 1;
}
