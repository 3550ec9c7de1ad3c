// A tray for tests: a StatusNotifierWatcher (status_notifier_watcher.py, a python3-dbusmock
// template) on the session bus, a private one in the tests, that takes and lists the items
// registered; and what a panel asks of an item, on the test's own connection without
// blocking, since the item answers from this process's event loop.
//
//   TrayStandIn tray;
//   ASSERT_TRUE(tray.start());
//   QTest::qWaitFor([&] { return !tray.items().isEmpty(); });
//   TrayItem item(tray.items().front());
//   item.tooltip();  item.activate();  item.menu();
#pragma once

#include <QDBusMessage>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "dbusmock_process.h"

namespace qtf {

class TrayStandIn {
 public:
  // Starts it and waits until it owns org.kde.StatusNotifierWatcher; false when it does not.
  bool start();
  // The bus names of the items registered, in order.
  QStringList items() const;

 private:
  DbusmockProcess process_{QDBusConnection::sessionBus(), QStringLiteral("org.kde.StatusNotifierWatcher")};
};

// An entry of an item's menu as com.canonical.dbusmenu lays it out.
struct TrayMenuEntry {
  int id = 0;
  QString label;  // without the mnemonic's "&"
  bool visible = true;
  bool enabled = true;
  bool separator = false;
};

class TrayItem {
 public:
  explicit TrayItem(QString service) : service_(std::move(service)) {}

  // The tooltip's title; the program puts its whole text there.
  QString tooltip() const;
  // The largest of the icon's pixmaps.
  QImage icon() const;
  // The menu's entries, in order.
  QList<TrayMenuEntry> menu() const;
  // A click on the icon.
  void activate() const;
  // A click on the menu's entry labelled label; false when there is none.
  bool click(const QString& label) const;

 private:
  QVariant property(const QString& name) const;
  // The reply, waited for on the event loop for 5 s at most.
  QDBusMessage call(const QDBusMessage& message) const;

  QString service_;
};

}  // namespace qtf
