// The running program: the main window, session_cookies, the login browser and the task
// workflow, with every control event bound to its operation.
//
//   Program program(program_directory(), site_address_from_environment());
//   program.start();   // settings loaded, window shown centred
#pragma once

#include <string>

#include "app/login_browser.h"
#include "app/login_flow.h"
#include "app/main_window.h"
#include "app/widget_task_window.h"
#include "tasks/task_workflow.h"

namespace qtf {

class Program {
 public:
  // settings_directory holds pz.ini; site_address as site_address_from gives it;
  // taken_record_path, when given, gets a line for every task hosting takes.
  Program(const std::string& settings_directory, Text site_address, std::string taken_record_path = {});
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Loads the filter settings into the hidden window, then shows it centred.
  void start();

  MainWindow& window() { return window_; }
  LoginBrowser& browser() { return browser_; }
  Text& session_cookies() { return session_cookies_; }
  const std::string& settings_path() const { return settings_path_; }

 private:
  // The list rebuilt by a refresh or a tick is shown once it has ended.
  void show_task_rows();

  Text session_cookies_;
  std::string settings_path_;
  LoginBrowser browser_;  // outlives every window that shows its pages
  MainWindow window_;
  LoginSession login_;
  WidgetTaskWindow task_window_;
  TaskWorkflow workflow_;
};

}  // namespace qtf
