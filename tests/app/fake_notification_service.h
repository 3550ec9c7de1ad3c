// A notification service for tests: owns org.freedesktop.Notifications on its own
// connection to the session bus and keeps every Notify call it receives.
//
//   FakeNotificationService service;
//   ASSERT_TRUE(service.start());
//   ... service.calls[0].summary
#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace qtf {

class FakeNotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Call {
    QString app_name;
    uint replaces_id;
    QString app_icon, summary, body;
    QStringList actions;
    QVariantMap hints;
    int expire_timeout;
  };

  FakeNotificationService();
  ~FakeNotificationService() override;

  // Registers the object and takes the name; false when the bus refused either.
  bool start();

  QList<Call> calls;

  // The worker clicked the action of the notice with this id (ids count calls from 1).
  void invoke_action(uint id, const QString& action);

 public slots:
  uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints, int expire_timeout);
  QStringList GetCapabilities();

 private:
  QDBusConnection connection_;
};

}  // namespace qtf
