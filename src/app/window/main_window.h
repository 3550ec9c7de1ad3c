// The main window "栖桐坊抢单程序" and its controls. It only
// builds the controls; the program binds their events (program.h).
//
//   MainWindow window;
//   window.login_button->text() == "点击登陆栖桐坊";
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QWidget>

#include "widgets/elided_label.h"
#include "app/window/hosting_timer.h"
#include "widgets/typed_digits_edit.h"

namespace qtf {

inline constexpr int kMainWindowWidth = 729;
inline constexpr int kMainWindowHeight = 689;

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  MainWindow();

  // Shows the window, centred on the screen.
  void show_centred();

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
  QCheckBox* random_intervals_box;  // 随机间隔: waits drawn from half to one and a half periods
  QLabel* rest_minutes_label;       // 冷却（分钟）
  QSpinBox* rest_minutes_box;       // minutes a task refused for a lasting reason rests; 0: off
  QPushButton* hosting_button;      // 按钮4: starts hosting
  QTableWidget* task_list;          // 超级列表框1
  QPushButton* test_grab_button;    // 按钮2: hidden, bound to nothing
  HostingTimer* hosting_timer;      // 时钟1
  QStatusBar* status_bar;           // under the list: how hosting goes
  ElidedLabel* hosting_status_label;  // state, last tick, last hall failure, tasks taken
  ElidedLabel* push_status_label;     // how the last push went
  QPushButton* history_button;        // opens 托管记录

 protected:
  // While hosting runs, closing (Esc, the close box) asks first; the default keeps it open.
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace qtf
