#include "app/shell/program.h"

#include "settings/early_request_setting.h"
#include "login_pipe/login_window_program.h"
#include "settings/push_settings.h"
#include "settings/settings_file.h"
#include "app/notices/push_settings_dialog.h"
#include "app/notices/worker_notices.h"
#include "widgets/shown_text.h"

namespace qtf {

Program::Program(const std::string& settings_directory, Text site_address, std::string taken_record_path)
    : settings_path_(settings_file_path(settings_directory)),
      session_(requests_.requests(), std::move(site_address)),
      login_process_(QString::fromStdString(login_window_program(program_directory(), QTF_LOGIN_WINDOW_DIRECTORY))),
      login_{session_, window_, *window_.login_button, *window_.status_bar, login_process_},
      task_window_(window_, settings_path_, std::move(taken_record_path),
                   worker_notice_senders(push_, settings_path_)),
      workflow_{task_window_, session_} {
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
  workflow_.early_buyer_page = read_early_buyer_page(settings_path_);
  window_.early_buyer_page_box->setChecked(workflow_.early_buyer_page);
  QObject::connect(window_.early_buyer_page_box, &QCheckBox::toggled, &window_, [this](bool on) {
    workflow_.early_buyer_page = on;
    save_early_buyer_page(settings_path_, on);
  });
  QObject::connect(&push_, &ApprisePush::finished, &window_, [this](const PushOutcomes& outcomes) {
    window_.push_status_label->show_text(shown_text(push_outcomes_text(outcomes, "\xA3\xBB")));  // ；
  });
  QObject::connect(window_.push_settings_button, &QPushButton::clicked, &window_, [this] {
    PushSettingsDialog dialog(settings_path_, &window_);
    if (dialog.exec() == QDialog::Accepted) {
      window_.push_status_label->show_text(shown_text(push_setting_text(read_push_urls(settings_path_))));
    }
  });
}

void Program::start() {
  load_filter_settings(window_, settings_path_);
  window_.show_centred();
}

}  // namespace qtf
