/*
 * Answers desktop notification calls from inside the test process. After start() has exported the
 * object, D-Bus calls arrive as slot calls from the event loop and land in public lists the test
 * reads. invoke_action() goes the other way, as a signal on the same connection.
 */
#include "fake_notification_service.h"

#include <QDBusMessage>

namespace qtf {
namespace {

const QString kServiceName = QStringLiteral("org.freedesktop.Notifications");
const QString kConnectionName = QStringLiteral("fake-notification-service");

}  // namespace

FakeNotificationService::FakeNotificationService(QStringList capabilities)
    : capabilities_(std::move(capabilities)),
      connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)) {}

FakeNotificationService::~FakeNotificationService() {
  connection_.unregisterService(kServiceName);
  connection_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
  // connection_ still holds a reference here, so the link closes only when that member is
  // destroyed after this body.
  QDBusConnection::disconnectFromBus(kConnectionName);
}

bool FakeNotificationService::start() {
  // The object goes up before the name, so a client that sees the name finds something to call.
  return connection_.isConnected() &&
         connection_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                    QDBusConnection::ExportAllSlots) &&
         connection_.registerService(kServiceName);
}

uint FakeNotificationService::Notify(const QString& app_name, uint replaces_id, const QString& app_icon,
                                     const QString& summary, const QString& body, const QStringList& actions,
                                     const QVariantMap& hints, int expire_timeout) {
  calls.append({app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout});
  // The append has already raised the call count, so a fresh id is never 0. Calls replacing 0, 1
  // and 0 get 1, 1 and 3.
  ids.append(ids.contains(replaces_id) ? replaces_id : static_cast<uint>(calls.size()));
  return ids.back();
}

void FakeNotificationService::invoke_action(uint id, const QString& action) {
  QDBusMessage invoked = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"), kServiceName,
                                                    QStringLiteral("ActionInvoked"));
  invoked << id << action;
  connection_.send(invoked);
}

QStringList FakeNotificationService::GetCapabilities() {
  ++capabilities_asked;
  return capabilities_;
}

QString FakeNotificationService::GetServerInformation(QString& vendor, QString& version, QString& spec_version) {
  vendor = QStringLiteral("qitongfang tests");
  version = QStringLiteral("1");
  spec_version = QStringLiteral("1.2");
  return kConnectionName;
}

}  // namespace qtf
