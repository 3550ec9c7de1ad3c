// The program in the desktop's tray, where the desktop has one (a StatusNotifierItem, or
// the X11 tray): the icon tells hosting's state at a glance (idle, hosting, a trouble, a
// take ringing), its tooltip is the status line, a click shows the window, and its menu
// holds 显示窗口, 开始托管 or 停止托管, 知道了 while a take rings, 托管记录 and 退出. While
// hosting runs, closing the window hides it here, said once by a desktop notice; without a
// tray the window asks as before. A tray that comes up after the program (a panel that
// starts late) is looked for again, every few seconds for a couple of minutes.
//
//   TrayIcon tray(window, ringing);
//   tray.look_for_tray();                 // in the tray at once where there is one
//   tray.show_status(status);             // each status the window shows
#pragma once

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <chrono>

#include "app/window/main_window.h"
#include "app/window/take_ringing.h"
#include "tasks/status/hosting_status.h"

namespace qtf {

// How often, and how long after the start, a tray not there yet is looked for.
struct TrayLookout {
  std::chrono::milliseconds every = std::chrono::seconds(5);
  std::chrono::milliseconds for_at_most = std::chrono::minutes(2);
};

class TrayIcon : public QObject {
  Q_OBJECT
 public:
  // The window and the ringing must outlive the icon.
  TrayIcon(MainWindow& window, TakeRinging& ringing, TrayLookout lookout = {}, QObject* parent = nullptr);

  // Shows the icon where the desktop has a tray now, else looks again for a while.
  void look_for_tray();
  bool in_tray() const { return icon_.isVisible(); }
  // The icon, the tooltip and the menu follow the status.
  void show_status(const HostingStatus& status);
  // 退出: while hosting runs, asked first as the window's close asks; then the program ends.
  void quit();

  // The menu's entries, in order.
  QAction* show_window_action;
  QAction* start_hosting_action;
  QAction* stop_hosting_action;  // in 开始托管's place while hosting runs
  QAction* acknowledge_action;   // shown while a take rings
  QAction* history_action;
  QAction* quit_action;

 signals:
  // The icon went into a tray.
  void appeared();

 private:
  void show_in_tray();
  bool close_to_tray();
  void follow_state();

  MainWindow& window_;
  TakeRinging& ringing_;
  QSystemTrayIcon icon_;
  QMenu menu_;
  QTimer lookout_;
  int looks_left_ = 0;
  HostingStatus status_;
  bool told_of_tray_ = false;
};

}  // namespace qtf
