// A stand-in login manager for tests: python3-dbusmock's logind template on the system bus
// (DBUS_SYSTEM_BUS_ADDRESS, a private bus in the tests), which hands out inhibitors, lists
// them, and emits PrepareForSleep when told to.
//
//   LogindStandIn logind;
//   ASSERT_TRUE(logind.start());
//   logind.inhibitors();              // what / who / why / mode of each held
//   logind.prepare_for_sleep(false);  // the system woke
#pragma once

#include <QStringList>

#include "dbusmock_process.h"

namespace qtf {

class LogindStandIn {
 public:
  // Starts it and waits until it owns org.freedesktop.login1; false when it does not.
  bool start();
  // "what|who|why|mode" of each inhibitor held, in order.
  QStringList inhibitors() const;
  void prepare_for_sleep(bool going_to_sleep) const;

 private:
  DbusmockProcess process_{QDBusConnection::systemBus(), QStringLiteral("org.freedesktop.login1")};
};

}  // namespace qtf
