/*
 * Builds the parts of the program around one window and one set of session cookies, and binds the
 * buttons and the hosting timer to the workflow.
 */
#include "app/program.h"

#include "app/plain/settings_file.h"

namespace qtf {

// Members are built in the order the class declares them, which matters here: login_ refers to the
// cookies, browser and window before it, and task_window_ to login_. site_address is copied into
// login_ first and moved only into workflow_, the last to need it.
Program::Program(const std::string& settings_directory, Text site_address, std::string taken_record_path)
    : settings_path_(settings_file_path(settings_directory)),
      login_{site_address, session_cookies_, browser_, *window_.login_button},
      task_window_(window_, login_, settings_path_, std::move(taken_record_path)),
      workflow_{task_window_, std::move(site_address), session_cookies_} {
  QObject::connect(window_.login_button, &QPushButton::clicked, &window_, [this] { open_login_window(login_); });
  QObject::connect(window_.refresh_button, &QPushButton::clicked, &window_, [this] {
    on_refresh_clicked(workflow_);
    show_task_rows();
  });
  QObject::connect(window_.hosting_button, &QPushButton::clicked, &window_, [this] { on_hosting_clicked(workflow_); });
  QObject::connect(window_.hosting_timer, &QTimer::timeout, &window_, [this] {
    auto_grab_tick(workflow_);
    show_task_rows();
  });
}

void Program::start() {
  load_filter_settings(window_, settings_path_);
  window_.show_centred();
}

void Program::show_task_rows() {
  // A refresh or tick skipped inside another one's request leaves the list to that one.
  if (!workflow_.busy) task_window_.show_rows();
}

}  // namespace qtf
