/*
 * Runs a mock login manager as a child process and talks to it over the system bus. start()
 * launches it and returns once its bus name is registered; after that, inhibitors() and
 * prepare_for_sleep() each make one blocking call to it. The destructor ends the process and waits
 * for the name to disappear, so the next instance cannot mistake an old registration for its own.
 */
#include "logind_stand_in.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTest>

namespace qtf {
namespace {

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kLoginManager = QStringLiteral("org.freedesktop.login1.Manager");

}  // namespace

LogindStandIn::~LogindStandIn() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(5000)) process_.kill();
  // Collects the process after kill(); if terminate() was enough, it has already finished and this
  // returns at once.
  process_.waitForFinished(5000);
  // Gone from the bus before the next test looks for a login manager.
  (void)QTest::qWaitFor([] { return !QDBusConnection::systemBus().interface()->isServiceRegistered(kLogin); }, 5000);
}

bool LogindStandIn::start() {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(QStringLiteral(QTF_SYSTEM_PYTHON), {"-m", "dbusmock", "--template", "logind"});
  if (!process_.waitForStarted(5000)) return false;
  // A started process does not own the name yet: the interpreter and the template load first,
  // hence the longer limit.
  return QTest::qWaitFor(
      [] { return QDBusConnection::systemBus().interface()->isServiceRegistered(kLogin).value(); }, 15000);
}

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
