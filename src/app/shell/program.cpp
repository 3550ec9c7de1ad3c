#include "app/shell/program.h"

#include <chrono>
#include <optional>
#include <utility>

#include "login_pipe/login_window_program.h"
#include "settings/push_settings.h"
#include "settings/settings_file.h"
#include "app/notices/push_settings_dialog.h"
#include "app/notices/worker_notices.h"
#include "widgets/shown_text.h"

namespace qtf {
namespace {

// How long the status bar says that the history or the settings are in trouble.
constexpr int kTroubleShownMs = 60000;

}  // namespace

Program::Program(const std::string& settings_directory, Text site_address, std::string taken_record_path,
                 std::string hall_title_path, std::string window_size_path, std::string history_path)
    : session_(requests_.requests(), std::move(site_address)),
      settings_({.settings = settings_file_path(settings_directory),
                 .hall_title = std::move(hall_title_path),
                 .window_size = std::move(window_size_path)},
                [this](const Text& text) { show_trouble(text); }),
      login_process_(QString::fromStdString(login_window_program(program_directory(), QTF_LOGIN_WINDOW_DIRECTORY))),
      login_{session_, window_, *window_.login_button, *window_.status_bar, login_process_},
      task_window_(window_, settings_, std::move(taken_record_path),
                   worker_notice_senders(push_, settings_, &notice_actions_)),
      workflow_{task_window_, session_},
      ringing_(*window_.acknowledge_button,
               [this](const NoticeText& repeat) { task_window_.tell_worker(repeat, NoticeUrgency::kCritical); }),
      history_path_(std::move(history_path)) {
  login_.logged_in = [this] { on_logged_in(workflow_); };
  bind_login_window(login_);
  QObject::connect(window_.login_button, &QPushButton::clicked, &window_, [this] { open_login_window(login_); });
  QObject::connect(window_.refresh_button, &QPushButton::clicked, &window_,
                   [this] { tasks_.start(on_refresh_clicked(workflow_)); });
  QObject::connect(window_.hosting_button, &QPushButton::clicked, &window_, [this] { on_hosting_clicked(workflow_); });
  QObject::connect(window_.stop_hosting_button, &QPushButton::clicked, &window_,
                   [this] { on_stop_hosting_clicked(workflow_); });
  QObject::connect(window_.hosting_timer, &QTimer::timeout, &window_,
                   [this] { tasks_.start(auto_grab_tick(workflow_)); });
  // Set before it is bound: the stored value is no change to save.
  workflow_.early_buyer_page = settings_.early_buyer_page();
  window_.early_buyer_page_box->setChecked(workflow_.early_buyer_page);
  QObject::connect(window_.early_buyer_page_box, &QCheckBox::toggled, &window_, [this](bool on) {
    workflow_.early_buyer_page = on;
    settings_.set_early_buyer_page(on);
  });
  workflow_.polite.set_random_intervals(settings_.random_intervals());
  window_.random_intervals_box->setChecked(workflow_.polite.random_intervals());
  QObject::connect(window_.random_intervals_box, &QCheckBox::toggled, &window_, [this](bool on) {
    workflow_.polite.set_random_intervals(on);
    settings_.set_random_intervals(on);
  });
  const int rest_minutes = settings_.rest_minutes();
  workflow_.polite.rest.set_length(std::chrono::minutes(rest_minutes));
  window_.rest_minutes_box->setValue(rest_minutes);
  QObject::connect(window_.rest_minutes_box, &QSpinBox::valueChanged, &window_, [this](int minutes) {
    workflow_.polite.rest.set_length(std::chrono::minutes(minutes));
    settings_.set_rest_minutes(minutes);
  });
  workflow_.polite.hall_title = settings_.hall_title();
  workflow_.polite.hall_title_learnt = [this](const Text& title) { settings_.set_hall_title(title); };
  QObject::connect(&push_, &ApprisePush::finished, &window_, [this](const PushOutcomes& outcomes) {
    window_.push_status_label->show_text(shown_text(push_outcomes_text(outcomes, "\xA3\xBB")));  // ；
  });
  QObject::connect(&window_, &MainWindow::closing, &window_,
                   [this] { settings_.set_window_size(window_.kept_size()); });
  QObject::connect(window_.push_settings_button, &QPushButton::clicked, &window_, [this] {
    PushSettingsDialog dialog(settings_, &window_);
    if (dialog.exec() == QDialog::Accepted) {
      window_.push_status_label->show_text(shown_text(push_setting_text(settings_.push_urls())));
      follow_reminder_settings();
    }
  });
  bind_unattended_hosting();
  keep_history();
}

void Program::follow_reminder_settings() {
  ringing_.set_interval(std::chrono::minutes(settings_.take_repeat_minutes()));
  workflow_.digest.set_interval(std::chrono::hours(settings_.digest_hours()), workflow_.now());
}

void Program::bind_unattended_hosting() {
  follow_reminder_settings();
  // A take rings until the worker says they saw it: 知道了, the notice's action, 开始托管.
  task_window_.take_rings = [this](const TakenTask& task) { return ringing_.taken(task); };
  QObject::connect(&notice_actions_, &NoticeActions::acknowledged, &ringing_, &TakeRinging::acknowledge);
  QObject::connect(window_.hosting_button, &QPushButton::clicked, &ringing_, &TakeRinging::acknowledge);

  // The system kept awake exactly while hosting runs; a wake-up catches up at once.
  task_window_.status_shown = [this](const HostingStatus& status) {
    power_.keep_awake(hosting_runs(status));
  };
  QObject::connect(&power_, &HostingPower::unavailable, &window_, [this] {
    workflow_.status.sleep_unguarded = true;
    task_window_.show_status(workflow_.status);
  });
  QObject::connect(&power_, &HostingPower::woke, &window_, [this](qint64 slept_ms) {
    if (on_system_woke(workflow_, std::chrono::milliseconds(slept_ms))) tasks_.start(auto_grab_tick(workflow_));
  });

  // The hosting hours: ticked, the two clock times; in force at once, saved each time.
  const HostingHours hours = settings_.hosting_hours();
  workflow_.hours = hours;
  window_.hosting_hours_box->setChecked(!hours.always());
  for (auto [box, minutes] : {std::pair{window_.hours_from_box, hours.from}, std::pair{window_.hours_to_box, hours.to}}) {
    box->setEnabled(!hours.always());
    if (minutes) box->setTime(QTime(*minutes / 60, *minutes % 60));
  }
  const auto hours_edited = [this] {
    const bool on = window_.hosting_hours_box->isChecked();
    window_.hours_from_box->setEnabled(on);
    window_.hours_to_box->setEnabled(on);
    const auto minutes = [on](const QTimeEdit* box) {
      return on ? std::optional<int>(box->time().hour() * 60 + box->time().minute()) : std::nullopt;
    };
    workflow_.hours = {.from = minutes(window_.hours_from_box), .to = minutes(window_.hours_to_box)};
    settings_.set_hosting_hours(workflow_.hours);
    if (on_hosting_hours_changed(workflow_)) tasks_.start(auto_grab_tick(workflow_));
  };
  QObject::connect(window_.hosting_hours_box, &QCheckBox::toggled, &window_, hours_edited);
  QObject::connect(window_.hours_from_box, &QTimeEdit::timeChanged, &window_, hours_edited);
  QObject::connect(window_.hours_to_box, &QTimeEdit::timeChanged, &window_, hours_edited);
}

void Program::show_trouble(const Text& text) {
  QMetaObject::invokeMethod(
      &window_, [this, shown = shown_text(text)] { window_.status_bar->showMessage(shown, kTroubleShownMs); },
      Qt::QueuedConnection);
}

void Program::keep_history() {
  window_.history_button->setEnabled(!history_path_.empty());
  if (history_path_.empty()) return;
  // The store's thread reaches the window through its event loop only.
  history_ = std::make_unique<HistoryStore>(
      history_path_,
      HistoryStore::Listeners{.trouble = [this](const Text& text) { show_trouble(text); },
                              .written =
                                  [this] {
                                    QMetaObject::invokeMethod(
                                        &window_,
                                        [this] {
                                          if (history_window_) history_window_->reload_soon();
                                        },
                                        Qt::QueuedConnection);
                                  }});
  workflow_.journal = history_.get();
  QObject::connect(window_.history_button, &QPushButton::clicked, &window_, [this] {
    if (!history_window_) history_window_ = new HistoryWindow(history_path_, &window_);
    history_window_->show();
    history_window_->raise();
    history_window_->activateWindow();
  });
}

void Program::start() {
  load_filter_settings(window_, settings_);
  window_.show_sized(settings_.window_size());
}

}  // namespace qtf
