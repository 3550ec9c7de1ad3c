// The running program: the main window, the service session on the request loop, the
// login window's process and the task workflow, with every control event bound to its
// operation.
//
//   Program program(program_directory(), site_address_from_environment());
//   program.start();   // settings loaded, window shown centred
#pragma once

#include <memory>
#include <string>

#include "app/history/kept_history.h"
#include "app/history/release_pace_control.h"
#include "app/notices/alarm_sound.h"
#include "app/notices/apprise_push.h"
#include "app/notices/hosting_end_push.h"
#include "app/notices/notice_actions.h"
#include "app/power/hosting_power.h"
#include "app/window/take_ringing.h"
#include "app/login/login_flow.h"
#include "app/login/login_process.h"
#include "app/window/hosting_controls.h"
#include "app/window/main_window.h"
#include "app/shell/hosting_resume.h"
#include "app/shell/qt_request_loop.h"
#include "app/shell/tray_icon.h"
#include "app/window/widget_task_window.h"
#include "settings/settings.h"
#include "tasks/session/service_session.h"
#include "tasks/hosting/task_workflow.h"
#include "tasks/watch/hosting_clock.h"

namespace qtf {

class Program {
 public:
  // settings_directory holds pz.ini; site_address as site_address_from gives it;
  // taken_record_path, when given, gets a line for every task hosting takes;
  // hall_title_path, when given, keeps the hall's title across runs; window_size_path,
  // when given, the main window's size; history_path, when given, what hosting did, shown
  // in 托管记录; hosting_state_path, when given, whether hosting runs; autostart_path, when
  // given, where 随系统启动 puts the autostart entry.
  Program(const std::string& settings_directory, Text site_address, std::string taken_record_path = {},
          std::string hall_title_path = {}, std::string window_size_path = {}, std::string history_path = {},
          std::string hosting_state_path = {}, std::string autostart_path = {});
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Loads the filter settings into the hidden window, puts the icon in the tray where
  // there is one, then shows the window centred, at the size kept; in_tray, the window
  // stays hidden where the icon went into a tray. Hosting that ran as the program last
  // ended resumes where 继续上次的托管 is ticked.
  void start(bool in_tray = false);
  // The session ends, or the system asks the program to: nothing is asked, nothing goes
  // to the tray, and what waits is written.
  void session_ending();

  MainWindow& window() { return window_; }
  LoginProcess& login_process() { return login_process_; }
  LoginSession& login() { return login_; }
  ServiceSession& session() { return session_; }
  // Written by the time the program is gone.
  Settings& settings() { return settings_; }
  TaskWorkflow& workflow() { return workflow_; }
  WidgetTaskWindow& task_window() { return task_window_; }
  TakeRinging& ringing() { return ringing_; }
  HostingPower& power() { return power_; }
  TrayIcon& tray() { return tray_; }
  // The window 托管记录 (a HistoryWindow) once opened, else null.
  QWidget* history_window() { return history_.history_window(); }

 private:
  // How often a take's notice repeats and a digest goes out, as set.
  void follow_reminder_settings();
  // A take that rings, the system kept awake and its wake-ups.
  void bind_unattended_hosting();
  // The session's end, the program's end, and whether hosting runs kept across them.
  void bind_program_life();

  const Clocks& clocks_;
  QtRequestLoop requests_;
  ServiceSession session_;
  MainWindow window_;
  // After the window, so gone before it: its thread posts to the window until it ends.
  Settings settings_;
  LoginProcess login_process_;
  ApprisePush push_;
  NoticeActions notice_actions_;
  LoginSession login_;
  // After the window, so gone before it: its store's thread posts to the window until it ends.
  KeptHistory history_;
  WidgetTaskWindow task_window_;
  TaskWorkflow workflow_;
  TakeRinging ringing_;
  AlarmSound alarm_;
  // Before whatever stops hosting as the program quits, so that it still sees hosting armed.
  HostingEndPush end_push_{push_, settings_, [this] { return hosting_armed(workflow_.state()); }};
  HostingPower power_;
  TrayIcon tray_;
  HostingResume resume_;
  // Before the controls that start work in it; gone after them, and first of the rest:
  // work still waiting is destroyed while what it refers to is there.
  TaskScope tasks_;
  HostingControls controls_;
  ReleasePaceControl release_pace_;
};

}  // namespace qtf
