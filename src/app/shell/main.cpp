// 栖桐坊抢单程序: start-up and shutdown.
#include <QApplication>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string_view>

#include "settings/settings.h"
#include "settings/autostart_entry.h"
#include "settings/settings_file.h"
#include "history/history_command.h"
#include "app/shell/program.h"
#include "settings/site_address.h"
#include "settings/user_directories.h"
#include "tasks/hosting/hosting_filter.h"
#include "app/shell/single_instance.h"
#include "widgets/qt_texts.h"
#include "app/shell/termination_signals.h"
#include "widgets/show_message.h"
#include "widgets/shown_text.h"

namespace {

// How long the status bar says that this program cannot keep a second one out or reach it.
constexpr int kStartFailureShownMs = 60000;

constexpr const char* kHelp =
    "Usage: qitongfang [OPTION]...\n"
    "Watch the 栖桐坊 task hall and take the tasks that pass the hosting filter.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "      --autostart\n"
    "                 start in the tray where the desktop has one, as the session's\n"
    "                 autostart entry does\n"
    "      --history-csv days|tries|plan\n"
    "                 print the hosting history as CSV and exit, also while the program\n"
    "                 hosts: days gives date,seen,passed,tried,lost,taken,reward,\n"
    "                 hosting_seconds, one row per local day with any activity, oldest\n"
    "                 first (counts of distinct task ids; reward sums the tasks taken);\n"
    "                 tries gives every try of a task and how it ended; plan gives\n"
    "                 hour_of_week,tasks_per_hour,planned_period_s, the release rate\n"
    "                 learnt for each hour of the week (0: Monday 00:00) and the period\n"
    "                 the release-aware pace plans for it from the period in pz.ini\n"
    "\n"
    "Qt's own options, such as -platform NAME or -style NAME, are taken too.\n"
    "\n"
    "QITONGFANG_SITE names the site to talk to (default http://www.localhost:18080).\n"
    "See qitongfang(1) for the settings and record files.\n";

// --help and --version need no display, so they are answered before Qt starts.
// Returns true when one was answered.
bool answered_information_option(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // What follows -- is an operand, not an option. For "qitongfang -- --help" nothing is answered
    // here, and arguments_left_are_known later refuses --help as an extra operand.
    if (argument == "--") break;
    if (argument == "--help") {
      std::fputs(kHelp, stdout);
      return true;
    }
    if (argument == "--version") {
      std::fputs("qitongfang " QTF_VERSION "\n", stdout);
      return true;
    }
  }
  return false;
}

// What Qt left of the command line: the program takes no operands and no other options
// but --autostart.
bool arguments_left_are_known(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == qtf::kAutostartOption) continue;
    const char* problem = "unrecognized option";
    if (argument == "--") {
      // Steps on to the word after --, which argv[i] then names in the message while argument
      // still holds --. A -- at the very end has nothing after it and is accepted.
      if (++i == argc) break;
      problem = "extra operand";
    } else if (!argument.starts_with('-')) {
      problem = "extra operand";
    }
    std::fprintf(stderr, "qitongfang: %s '%s'\nTry 'qitongfang --help' for more information.\n", problem, argv[i]);
    return false;
  }
  return true;
}

}  // namespace

// The steps go from what needs least to what needs most: options answered without Qt, then Qt and
// the check of what it left, then the instance lock, and only then the program itself. An early
// return leaves the later steps undone: a mistyped option ends with status 2 before a lock is
// taken or a running program is knocked at.
int main(int argc, char* argv[]) {
  if (answered_information_option(argc, argv)) return 0;
  const qtf::UserEnvironment user = qtf::user_environment();
  // A function rather than a value: pz.ini is opened and the clock read only if the callee asks
  // for the basis. The Settings object lives just for that call and is given no path but the
  // settings file's.
  const auto plan_basis = [&user] {
    const qtf::Settings settings({.settings = qtf::settings_file_path(qtf::settings_directory(qtf::program_directory(), user))});
    return qtf::PlanBasis{.period = qtf::hosting_period_of(settings.filter_setting("pl")),
                          .hours = settings.hosting_hours(),
                          .now = std::time(nullptr)};
  };
  // The test is whether there is a status, not what it is: 0 is an answer too and ends the program
  // here.
  if (const std::optional<int> status =
          qtf::answered_history_csv(argc, argv, qtf::history_path(user), plan_basis, std::cout, std::cerr)) {
    return *status;
  }
  QApplication app(argc, argv);
  // Missing translations bring only a warning; the program goes on without them.
  if (!qtf::use_chinese_qt_texts(app)) {
    std::fputs("qitongfang: Qt's Chinese texts are missing (qt6-translations-l10n)\n", stderr);
  }
  // The desktop entry's name: a Wayland compositor finds the program's name and icon by it.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.qitongfang"));
  // QApplication has removed the options it knows from argc and argv, so -platform NAME no longer
  // stands here. Checked any earlier, Qt's options would be refused as unknown.
  if (!arguments_left_are_known(argc, argv)) return 2;
  // Words after -- were refused just above, so an --autostart found here was given as an option.
  const bool autostarted = QCoreApplication::arguments().contains(QLatin1String(qtf::kAutostartOption));
  // Holds the lock until main returns. Declared before program, it is destroyed after it, so a
  // second start cannot take the lock while this program is still shutting down and writing its
  // settings.
  qtf::SingleInstance instance(qtf::runtime_directory());
  const qtf::InstanceStart start = instance.take();
  if (start.kind == qtf::InstanceStart::Kind::kKnocked) return 0;  // the program already running comes to the front
  if (!start.detail.isEmpty()) std::fprintf(stderr, "qitongfang: %s\n", qPrintable(start.detail));
  if (start.kind == qtf::InstanceStart::Kind::kUnreachable) {
    // Else the worker would see nothing at all.
    qtf::show_message(qtf::instance_start_text(start));
    return 1;
  }
  qtf::Program program(qtf::settings_directory(qtf::program_directory(), user), qtf::site_address_from_environment(),
                       qtf::taken_record_path(user), qtf::hall_title_path(user),
                       qtf::window_size_path(user), qtf::history_path(user), qtf::hosting_state_path(user),
                       qtf::autostart_entry_path(user));
  // The window as context ends the connection when the window goes, so the lambda cannot run on a
  // destroyed program.
  QObject::connect(&instance, &qtf::SingleInstance::knocked, &program.window(),
                   [&program](const QString& token) { qtf::bring_to_front(program.window(), token); });
  qtf::TerminationSignals termination;
  QObject::connect(&termination, &qtf::TerminationSignals::received, &program.window(), [&program] {
    // Must come before quit, which in Qt 6 closes the windows first and is stopped by one that
    // refuses. After session_ending the window closes without asking.
    program.session_ending();
    QCoreApplication::quit();
  });
  program.start(autostarted);
  // Only kFirst gets this far, so the failure is kNoLock or kNotListening: this program works, but
  // a second one may run beside it or be unable to reach it.
  if (start.failure != qtf::InstanceStart::Failure::kNone) {
    program.window().status_message->show_for(qtf::shown_text(qtf::instance_start_text(start)), kStartFailureShownMs);
  }
  return app.exec();
}
