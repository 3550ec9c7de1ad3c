// A notification service for tests: owns org.freedesktop.Notifications on its own
// connection to the session bus and keeps every Notify call it receives. A notice that
// replaces one it showed keeps its id, as a real service's does.
//
//   FakeNotificationService service;                     // shows actions
//   FakeNotificationService plain(kCapabilitiesWithoutActions);
//   ASSERT_TRUE(service.start());
//   ... service.calls[0].summary
#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace qtf {

inline const QStringList kCapabilitiesWithoutActions = {QStringLiteral("body"), QStringLiteral("body-markup"),
                                                        QStringLiteral("sound")};
inline const QStringList kCapabilitiesWithActions = kCapabilitiesWithoutActions + QStringList{QStringLiteral("actions")};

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

  explicit FakeNotificationService(QStringList capabilities = kCapabilitiesWithActions);
  ~FakeNotificationService() override;

  // Registers the object and takes the name; false when the bus refused either.
  bool start();

  QList<Call> calls;
  QList<uint> ids;  // the id each call was answered with
  int capabilities_asked = 0;

  // The worker clicked the action of the notice with this id.
  void invoke_action(uint id, const QString& action);

 public slots:
  uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints, int expire_timeout);
  QStringList GetCapabilities();
  // Asked by tests for a round trip that counts as nothing else.
  QString GetServerInformation(QString& vendor, QString& version, QString& spec_version);

 private:
  QStringList capabilities_;
  QDBusConnection connection_;
};

}  // namespace qtf
