// The main window's hosting controls bound to the workflow and the settings: 刷新, 开始托管
// and 停止托管, the hosting timer, the filter boxes edited while hosting runs, 抢先请求,
// 随机间隔, 冷却 and the hosting hours. Each switch shows its stored value at start and is in
// force and saved when the worker changes it.
//
//   HostingControls controls(window, workflow, tasks, settings);
#pragma once

#include "app/window/main_window.h"
#include "settings/settings.h"
#include "tasks/hosting/task_workflow.h"
#include "tasks/pace/hosting_hours.h"
#include "tasks/session/async.h"

namespace qtf {

class HostingControls {
 public:
  // The work the buttons and the timer start runs in tasks.
  HostingControls(MainWindow& window, TaskWorkflow& workflow, TaskScope& tasks, Settings& settings);
  HostingControls(const HostingControls&) = delete;
  HostingControls& operator=(const HostingControls&) = delete;

 private:
  void bind_buttons();
  void bind_pace_boxes();
  void bind_hours();
  // The hours as the boxes show them.
  HostingHours shown_hours() const;

  MainWindow& window_;
  TaskWorkflow& workflow_;
  TaskScope& tasks_;
  Settings& settings_;
};

}  // namespace qtf
