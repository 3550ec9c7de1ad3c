// Hosting and the system's sleep, through the login manager (logind) on the system bus:
// while hosting runs, an inhibitor keeps the desktop's idle suspend away ("sleep:idle",
// mode "block"); when the system wakes all the same (a closed lid, a suspend by hand),
// woke() says how long it slept. Without logind, a jump between the boot-time and the
// monotonic clock tells the wake-up instead, and unavailable() says once that nothing
// keeps the system awake. Nothing here waits for the bus.
//
//   HostingPower power;
//   power.keep_awake(true);    // 开始托管: the inhibitor taken
//   power.keep_awake(false);   // hosting stopped: given back
//   systemd-inhibit --list     // shows it while held
#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QTimer>

#include "tasks/watch/wake_watch.h"

namespace qtf {

// How often the two clocks are compared.
inline constexpr int kWakePollMs = 5000;

class HostingPower : public QObject {
  Q_OBJECT
 public:
  // bus: the system bus, as DBUS_SYSTEM_BUS_ADDRESS names it, unless a test gives another.
  explicit HostingPower(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);

  // While on, the inhibitor is held; asked for when it turns on, given back when it turns off.
  void keep_awake(bool on);
  // An inhibitor is held now.
  bool holding() const { return inhibitor_.isValid(); }
  // The login manager's answer is awaited.
  bool asking() const { return asking_; }

 signals:
  // The system woke after sleeping this many milliseconds.
  void woke(qint64 slept_ms);
  // No login manager took the inhibitor: the system may sleep while hosting. Once.
  void unavailable();

 private slots:
  void prepare_for_sleep(bool going_to_sleep);

 private:
  void ask_for_inhibitor();
  void compare_clocks();

  QDBusConnection bus_;
  bool wanted_ = false;
  bool asking_ = false;
  bool told_unavailable_ = false;
  bool sleep_announced_ = false;  // logind said the system goes to sleep; its wake is not told yet
  QDBusUnixFileDescriptor inhibitor_;
  WakeWatch wake_;
  QTimer clock_poll_;
};

}  // namespace qtf
