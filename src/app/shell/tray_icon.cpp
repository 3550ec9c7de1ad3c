#include "app/shell/tray_icon.h"

#include <QCoreApplication>
#include <string_view>
#include <utility>

#include "app/notices/desktop_notice.h"
#include "app/shell/single_instance.h"
#include "widgets/program_icon.h"
#include "widgets/show_message.h"
#include "widgets/shown_text.h"
#include "widgets/system_texts.h"

namespace qtf {
namespace {

constexpr std::string_view kShowWindowCaption = "\xCF\xD4\xCA\xBE\xB4\xB0\xBF\xDA";  // 显示窗口
constexpr std::string_view kQuitCaption = "\xCD\xCB\xB3\xF6";                        // 退出
constexpr std::string_view kInTrayTitle =  // 栖桐坊抢单程序仍在托盘中托管
    "\xC6\xDC\xCD\xA9\xB7\xBB\xC7\xC0\xB5\xA5\xB3\xCC\xD0\xF2\xC8\xD4\xD4\xDA\xCD\xD0\xC5\xCC\xD6\xD0\xCD\xD0\xB9"
    "\xDC";
constexpr std::string_view kInTrayBody =  // 关闭窗口后程序在托盘中继续托管，点击托盘图标可再次打开窗口。要结束程序，请在托盘菜单中选择“退出”。
    "\xB9\xD8\xB1\xD5\xB4\xB0\xBF\xDA\xBA\xF3\xB3\xCC\xD0\xF2\xD4\xDA\xCD\xD0\xC5\xCC\xD6\xD0\xBC\xCC\xD0\xF8\xCD"
    "\xD0\xB9\xDC\xA3\xAC\xB5\xE3\xBB\xF7\xCD\xD0\xC5\xCC\xCD\xBC\xB1\xEA\xBF\xC9\xD4\xD9\xB4\xCE\xB4\xF2\xBF\xAA"
    "\xB4\xB0\xBF\xDA\xA1\xA3\xD2\xAA\xBD\xE1\xCA\xF8\xB3\xCC\xD0\xF2\xA3\xAC\xC7\xEB\xD4\xDA\xCD\xD0\xC5\xCC\xB2"
    "\xCB\xB5\xA5\xD6\xD0\xD1\xA1\xD4\xF1\xA1\xB0\xCD\xCB\xB3\xF6\xA1\xB1\xA1\xA3";

// Armed: running, or waiting for its hours, as the window's 停止托管 counts it.
bool hosting_armed(const HostingStatus& status) {
  return hosting_runs(status) || status.state == HostingState::kOutsideHours;
}

IconState icon_state(const HostingStatus& status, bool ringing) {
  if (ringing) return IconState::kRinging;
  if (hosting_state_word(status).trouble) return IconState::kTrouble;
  return hosting_armed(status) ? IconState::kHosting : IconState::kIdle;
}

}  // namespace

TrayIcon::TrayIcon(MainWindow& window, TakeRinging& ringing, TrayLookout lookout, QObject* parent)
    : QObject(parent), window_(window), ringing_(ringing) {
  show_window_action = menu_.addAction(shown_text(kShowWindowCaption));
  start_hosting_action = menu_.addAction(shown_text(kStartHostingCaption));
  stop_hosting_action = menu_.addAction(shown_text(kStopHostingCaption));
  acknowledge_action = menu_.addAction(shown_text(kAcknowledgeCaption));
  history_action = menu_.addAction(shown_text(kHistoryCaption));
  menu_.addSeparator();
  quit_action = menu_.addAction(shown_text(kQuitCaption));
  history_action->setEnabled(window_.history_button->isEnabled());
  icon_.setContextMenu(&menu_);
  follow_state();

  // Each entry does what the window's own control does.
  connect(show_window_action, &QAction::triggered, this, [this] { bring_to_front(window_); });
  connect(start_hosting_action, &QAction::triggered, window_.hosting_button, &QPushButton::click);
  connect(stop_hosting_action, &QAction::triggered, window_.stop_hosting_button, &QPushButton::click);
  connect(acknowledge_action, &QAction::triggered, &ringing_, &TakeRinging::acknowledge);
  connect(history_action, &QAction::triggered, window_.history_button, &QPushButton::click);
  connect(quit_action, &QAction::triggered, this, &TrayIcon::quit);
  connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) bring_to_front(window_);
  });
  connect(&ringing_, &TakeRinging::ringing_changed, this, &TrayIcon::follow_state);

  lookout_.setInterval(lookout.every);
  looks_left_ = static_cast<int>(lookout.for_at_most / lookout.every);
  connect(&lookout_, &QTimer::timeout, this, [this] {
    if (QSystemTrayIcon::isSystemTrayAvailable()) return show_in_tray();
    if (--looks_left_ <= 0) lookout_.stop();
  });
  window_.close_to_tray = [this] { return close_to_tray(); };
}

void TrayIcon::look_for_tray() {
  if (QSystemTrayIcon::isSystemTrayAvailable()) return show_in_tray();
  if (looks_left_ > 0) lookout_.start();
}

void TrayIcon::show_in_tray() {
  lookout_.stop();
  if (in_tray()) return;
  icon_.show();
  emit appeared();
}

void TrayIcon::show_status(const HostingStatus& status) {
  status_ = status;
  follow_state();
}

void TrayIcon::follow_state() {
  const bool ringing = ringing_.ringing();
  const bool armed = hosting_armed(status_);
  icon_.setIcon(program_icon(icon_state(status_, ringing)));
  icon_.setToolTip(shown_text(hosting_status_text(status_)));
  start_hosting_action->setVisible(!armed);
  stop_hosting_action->setVisible(armed);
  acknowledge_action->setVisible(ringing);
}

bool TrayIcon::close_to_tray() {
  if (!in_tray()) return false;
  window_.hide();
  if (!std::exchange(told_of_tray_, true)) send_desktop_notice({.title = Text(kInTrayTitle), .lines = {Text(kInTrayBody)}});
  return true;
}

void TrayIcon::quit() {
  if (window_.hosting_timer->isActive() && !ask_question(kQuitWhileHosting)) return;
  window_.close_without_asking(true);
  QCoreApplication::quit();
}

}  // namespace qtf
