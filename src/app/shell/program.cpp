/*
 * Builds the parts of the running program and ties them together, mostly with Qt signals and
 * lambdas that capture this. The constructor does the binding; start then loads the settings,
 * shows the window and may resume hosting, so it is called once, after construction. Each hosting
 * status passes through task_window_.status_shown to the power guard, the tray and the state file,
 * and what that file says helps decide at the next start whether hosting resumes.
 */
#include "app/shell/program.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QTimer>
#include <chrono>
#include <utility>

#include "login_pipe/login_window_program.h"
#include "settings/push_settings.h"
#include "settings/settings_file.h"
#include "app/notices/push_settings_dialog.h"
#include "app/notices/worker_notices.h"
#include "widgets/shown_text.h"

namespace qtf {
namespace {

// Longer than a logout takes once every program has saved.
constexpr std::chrono::seconds kSessionEndGrace{30};

}  // namespace

// Members are built in the order the header declares them, not by this list, and those not listed,
// such as window_ and push_, are built in their turn too. So window_ stands before settings_ gets
// a lambda that uses it and before login_ takes its buttons. Moving a declaration in the header
// can leave such a reference pointing at a member not yet built.
Program::Program(const std::string& settings_directory, Text site_address, std::string taken_record_path,
                 std::string hall_title_path, std::string window_size_path, std::string history_path,
                 std::string hosting_state_path, std::string autostart_path)
    : clocks_(system_clocks()),
      session_(requests_.requests(), std::move(site_address)),
      settings_({.settings = settings_file_path(settings_directory),
                 .hall_title = std::move(hall_title_path),
                 .window_size = std::move(window_size_path),
                 .hosting_state = std::move(hosting_state_path),
                 .autostart = std::move(autostart_path),
                 .autostart_program = program_directory() + "/qitongfang"},
                [this](const Text& text) { window_.show_trouble(text); }),
      login_process_(QString::fromStdString(login_window_program(program_directory(), QTF_LOGIN_WINDOW_DIRECTORY))),
      login_{session_, window_, *window_.login_button, *window_.status_message, login_process_},
      history_(window_, std::move(history_path), clocks_),
      task_window_(window_, clocks_, settings_, std::move(taken_record_path),
                   worker_notice_senders(push_, settings_, &notice_actions_)),
      workflow_(task_window_, session_, clocks_, history_.journal()),
      ringing_(
          *window_.acknowledge_button,
          [this](const NoticeText& repeat) { task_window_.tell_worker(repeat, NoticeUrgency::kCritical); }, clocks_),
      tray_(window_, ringing_),
      resume_(
          login_, *window_.hosting_button,
          [this] {
            // Goes through the button, so a resumed start takes the same path as the worker's
            // click, including the acknowledge bound in bind_unattended_hosting. Skipped when
            // hosting already runs, as the worker may have started it between two tries.
            if (!workflow_.hosting_runs()) window_.hosting_button->click();
          },
          [this](const NoticeText& notice) { task_window_.tell_worker(notice, NoticeUrgency::kCritical); }),
      controls_(window_, workflow_, tasks_, settings_),
      release_pace_(window_, workflow_, settings_, history_.path(), clocks_) {
  login_.logged_in = [this] { workflow_.logged_in(); };
  bind_login_window(login_);
  QObject::connect(window_.login_button, &QPushButton::clicked, &window_, [this] { open_login_window(login_); });
  workflow_.set_hall_title(settings_.hall_title(), [this](const Text& title) { settings_.set_hall_title(title); });
  QObject::connect(&push_, &ApprisePush::finished, &window_, [this](const PushOutcomes& outcomes) {
    window_.push_status_label->show_text(shown_text(push_outcomes_text(outcomes, "\xA3\xBB")));  // ；
  });
  QObject::connect(&window_, &MainWindow::closing, &window_,
                   [this] { settings_.set_window_size(window_.kept_size()); });
  QObject::connect(window_.push_settings_button, &QPushButton::clicked, &window_, [this] {
    PushSettingsDialog dialog(settings_, &window_);
    // exec runs an event loop of its own, so hosting and its signals go on under the open dialog.
    // When it is cancelled, the label and the intervals stay as they are.
    if (dialog.exec() == QDialog::Accepted) {
      window_.push_status_label->show_text(shown_text(push_setting_text(settings_.push_urls())));
      follow_reminder_settings();
    }
  });
  bind_unattended_hosting();
  // Handed over by a setter because release_pace_ is built after history_.
  history_.set_planned_requests([this] { return release_pace_.planned_requests_today(); });
  bind_program_life();
}

void Program::follow_reminder_settings() {
  // Runs during construction and after each accepted settings dialog, so changed values hold
  // without a restart.
  ringing_.set_interval(std::chrono::minutes(settings_.take_repeat_minutes()));
  alarm_.set_volume(settings_.alarm_volume());
  workflow_.set_digest_interval(std::chrono::hours(settings_.digest_hours()));
}

void Program::bind_unattended_hosting() {
  follow_reminder_settings();
  // A take rings until the worker says they saw it: 知道了 (the window's, the tray's, the
  // notice's action), 开始托管. The alarm rings with it; with the repeats off, one round.
  task_window_.take_rings = [this](const TakenTask& task) {
    const bool rings = ringing_.taken(task);
    // The repeating alarm is started and stopped by ringing_changed below, not here; this line
    // covers the take that sets off no ringing.
    if (!rings) alarm_.ring_once();
    return rings;
  };
  QObject::connect(&ringing_, &TakeRinging::ringing_changed, &window_,
                   [this](bool rings) { rings ? alarm_.ring() : alarm_.stop(); });
  QObject::connect(&notice_actions_, &NoticeActions::acknowledged, &ringing_, &TakeRinging::acknowledge);
  QObject::connect(window_.hosting_button, &QPushButton::clicked, &ringing_, &TakeRinging::acknowledge);

  // The system kept awake exactly while hosting runs; a wake-up catches up at once. The
  // tray shows each status, and the state file whether hosting runs.
  task_window_.status_shown = [this](const HostingStatus& status) {
    power_.keep_awake(hosting_runs(status));
    tray_.show_status(status);
    // Waiting outside the hosting hours is kept as running, so a program that ends during that
    // wait can take hosting up again at its next start. keep_awake goes by hosting_runs alone.
    settings_.set_hosting_running(hosting_runs(status) || status.state == HostingState::kOutsideHours);
  };
  QObject::connect(&power_, &HostingPower::unavailable, &window_, [this] { workflow_.set_sleep_unguarded(); });
  QObject::connect(&power_, &HostingPower::woke, &window_,
                   [this](qint64 slept_ms) { workflow_.system_woke(std::chrono::milliseconds(slept_ms)); });
}

void Program::bind_program_life() {
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window_, [this] { session_ending(); });
  // Starting with the session is the autostart entry's alone, which the worker sets.
  QObject::connect(qApp, &QGuiApplication::saveStateRequest, &window_,
                   [](QSessionManager& manager) { manager.setRestartHint(QSessionManager::RestartNever); });
  // The history hears that the program ended hosting; the state file keeps it running.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, &window_, [this] { workflow_.program_ending(); });
  // Told why: the next start does not try again.
  QObject::connect(&resume_, &HostingResume::given_up, &window_, [this] { settings_.set_hosting_running(false); });
}

// Reached both from the session manager's request and from a termination signal. It only prepares
// for the end and does not quit, since a logout may still be cancelled.
void Program::session_ending() {
  window_.close_without_asking(true);
  end_push_.session_ending(true);
  // A logout can end the process before any destructor runs, so settings still waiting are not
  // left to be written then.
  settings_.flush();
  // A logout that another program cancelled leaves this one as it was.
  QTimer::singleShot(kSessionEndGrace, &window_, [this] {
    // Reached only if the process still runs after the 30 s. Both switches go back together, so
    // later closes and hosting ends are no longer treated as the session's.
    window_.close_without_asking(false);
    end_push_.session_ending(false);
  });
}

void Program::start(bool in_tray) {
  load_filter_settings(window_, settings_);
  // Must precede the next line, which asks in_tray: the window stays hidden only if that was
  // requested and the icon is in a tray. Autostarted on a desktop without one, the window is
  // shown, as there would be no icon to open it from.
  tray_.look_for_tray();
  window_.show_sized(settings_.window_size(), !(in_tray && tray_.in_tray()));
  if (settings_.resume_hosting() && settings_.hosting_left_running()) {
    resume_.start();
  } else {
    // Clears a leftover mark: with resuming unticked and the file still saying that hosting ran,
    // ticking the box later would otherwise revive that old hosting at the next start. When
    // resume_ is started instead, the mark is left alone here and given_up clears it.
    settings_.set_hosting_running(false);
  }
}

}  // namespace qtf
