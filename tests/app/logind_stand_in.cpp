#include "logind_stand_in.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace qtf {
namespace {

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kLoginManager = QStringLiteral("org.freedesktop.login1.Manager");

}  // namespace

bool LogindStandIn::start() { return process_.start(QStringLiteral("logind")); }

QStringList LogindStandIn::inhibitors() const {
  const QDBusMessage reply = QDBusConnection::systemBus().call(
      QDBusMessage::createMethodCall(kLogin, kLoginPath, kLoginManager, QStringLiteral("ListInhibitors")));
  QStringList held;
  // A failed call becomes a single "error: " entry, so a comparison shows the reason instead of an
  // empty list.
  if (reply.type() != QDBusMessage::ReplyMessage) return {QStringLiteral("error: ") + reply.errorMessage()};
  const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
  list.beginArray();
  while (!list.atEnd()) {
    QString what, who, why, mode;
    uint uid = 0, pid = 0;
    list.beginStructure();
    // The order and types must match the reply's structure; uid and pid are read but left out of
    // the result.
    list >> what >> who >> why >> mode >> uid >> pid;
    list.endStructure();
    held.append(QStringList{what, who, why, mode}.join(QLatin1Char('|')));
  }
  list.endArray();
  return held;
}

void LogindStandIn::prepare_for_sleep(bool going_to_sleep) const {
  QDBusMessage emit_signal = QDBusMessage::createMethodCall(kLogin, kLoginPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                            QStringLiteral("EmitSignal"));
  emit_signal << kLoginManager << QStringLiteral("PrepareForSleep") << QStringLiteral("b")
              << QVariantList{QVariant::fromValue(QDBusVariant(going_to_sleep))};
  QDBusConnection::systemBus().call(emit_signal);
}

}  // namespace qtf
