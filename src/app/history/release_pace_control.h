// 按时段调速 bound to its box, the settings and the history: while the box is ticked the
// release rate is read from the history and handed to the workflow at start, when the box
// is ticked, at each 开始托管 and every hour after, never while a tick is in flight (the
// read waits a moment then). Without a history the box is off and disabled.
//
//   ReleasePaceControl pace(window, workflow, settings, history_path, clocks);
#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <optional>
#include <string>

#include "app/window/main_window.h"
#include "settings/settings.h"
#include "tasks/hosting/task_workflow.h"
#include "tasks/watch/hosting_clock.h"

namespace qtf {

class ReleasePaceControl : public QObject {
  Q_OBJECT
 public:
  ReleasePaceControl(MainWindow& window, TaskWorkflow& workflow, Settings& settings, std::string history_path,
                     const Clocks& clocks);

  // The hall requests planned for each hour of today within the hosting hours, for the
  // period of the run under way or else the period box's; nullopt without a period.
  std::optional<std::array<double, 24>> planned_requests_today() const;

 private:
  // The box's state in force: the rate read anew, or the pace off.
  void follow_box();

  MainWindow& window_;
  TaskWorkflow& workflow_;
  Settings& settings_;
  std::string history_path_;
  const Clocks& clocks_;
  QTimer learn_again_;
};

}  // namespace qtf
