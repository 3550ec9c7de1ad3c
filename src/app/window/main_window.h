// The main window "栖桐坊抢单程序" and its controls. It only
// builds the controls; the program binds their events (program.h). It opens at 729 x 689
// and may be resized and maximized: the list and the status bar take the room, the
// controls keep their places.
//
//   MainWindow window;
//   window.login_button->text() == "点击登陆栖桐坊";
//   window.show_sized(settings.window_size());   // the size kept, inside the screen
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimeEdit>
#include <QWidget>
#include <functional>
#include <optional>

#include "widgets/bounded_spin_box.h"
#include "widgets/elided_label.h"
#include "widgets/status_message.h"
#include "app/window/deadline_timer.h"
#include "app/window/task_list.h"
#include "settings/window_size_file.h"
#include "tasks/status/hosting_status.h"
#include "widgets/typed_digits_edit.h"

namespace qtf {

inline constexpr int kMainWindowWidth = 729;
inline constexpr int kMainWindowHeight = 689;
// The smallest the worker can make it: every control and a few rows of the list.
inline constexpr int kMainWindowMinimumHeight = 360;

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  MainWindow();

  // Shows the window, centred on the screen.
  void show_centred();
  // Shows the window at the size kept (729 x 689 without one; maximized when it was),
  // centred on the screen, and made smaller where the screen is smaller. Not shown, it
  // only takes that size and place, for a start in the tray.
  void show_sized(const std::optional<WindowSize>& kept, bool shown = true);
  // The size to keep: the window's, or the one it returns to from maximized.
  WindowSize kept_size() const;
  // The state word (in the warning colour for a trouble) and the rest of the status.
  void show_hosting_status(const HostingStatus& status);
  // A trouble of the history or the settings, in the status bar beside the state word for
  // a minute. From any thread: it reaches the window through its event loop.
  void show_trouble(const Text& text);
  // Asked as the window closes while hosting runs: true when it went to the tray instead,
  // and hosting goes on. Unset, or false, the window asks whether to quit.
  std::function<bool()> close_to_tray;
  // The program ends on its own account (the session ends, 退出): the window closes without
  // asking, and does not go to the tray.
  void close_without_asking(bool on) { closes_without_asking_ = on; }

  // The controls; their object names are the form names beside them.
  QPushButton* login_button;        // 按钮1: opens the login window; its caption shows the login state
  QPushButton* refresh_button;      // 按钮3
  QPushButton* push_settings_button;  // opens 推送设置
  QPushButton* stop_hosting_button;   // 停止托管: enabled while hosting runs
  QGroupBox* hosting_group;         // 分组框1
  QLabel* price_range_label;        // 透明标签1
  TypedDigitsEdit* price_low_box;   // 编辑框2
  QLabel* range_dash_label;         // 透明标签2
  TypedDigitsEdit* price_high_box;  // 编辑框3
  QLabel* min_reward_label;         // 透明标签4
  TypedDigitsEdit* min_reward_box;  // 编辑框4
  QLabel* period_label;             // 透明标签3
  TypedDigitsEdit* period_box;      // 编辑框6: refresh period in seconds
  QCheckBox* early_buyer_page_box;  // 抢先请求: the buyer page asked beside the check
  QCheckBox* random_intervals_box;  // 随机间隔: waits drawn from 0.8 to 1.2 periods
  QCheckBox* release_pace_box;      // 按时段调速: the period follows the hours at which tasks appear
  QLabel* rest_minutes_label;       // 冷却（分钟）
  BoundedSpinBox* rest_minutes_box;  // minutes a task refused for a lasting reason rests; 0: off
  QPushButton* hosting_button;      // 按钮4: starts hosting
  TaskList* task_list;              // 超级列表框1
  QPushButton* test_grab_button;    // 按钮2: hidden, bound to nothing
  DeadlineTimer* hosting_timer;     // 时钟1: armed exactly while hosting runs or waits for its hours
  QStatusBar* status_bar;           // under the list: how hosting goes
  QLabel* hosting_state_label;        // the state word, never cut
  StatusMessage* status_message;      // beside it for a while: a trouble, the login window's end
  ElidedLabel* hosting_status_label;  // the cause, the last tick, the tasks taken
  ElidedLabel* push_status_label;     // how the last push went
  // A take that rings, and the hosting hours on the hosting group's top line.
  QPushButton* acknowledge_button;  // 知道了: shown while a taken task's notice repeats
  QCheckBox* hosting_hours_box;     // 托管时段: host only from one clock time to another
  QTimeEdit* hours_from_box;        // from, HH:mm local time
  QLabel* hours_to_label;           // 至
  QTimeEdit* hours_to_box;          // to; before from: across midnight

  QPushButton* history_button;        // opens 托管记录

 signals:
  // The window closes (the question, if asked, answered 是): its size can be kept.
  void closing();

 protected:
  // While hosting runs, closing (Esc, the close box) goes to the tray where there is one,
  // else asks first; the default keeps it open.
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The list and the status bar fill the window below the controls.
  void lay_out_list_and_status_bar();

  bool closes_without_asking_ = false;
};

}  // namespace qtf
