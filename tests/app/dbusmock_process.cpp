/*
 * Runs a Python D-Bus mock as a child process, judging it up or gone by who owns the bus name, not
 * by process state alone.
 */
#include "dbusmock_process.h"

#include <QDBusConnectionInterface>
#include <QTest>

namespace qtf {

DbusmockProcess::~DbusmockProcess() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  // Once the child has exited, the second wait returns at once; after kill() it reaps the child.
  if (!process_.waitForFinished(5000)) process_.kill();
  process_.waitForFinished(5000);
  (void)QTest::qWaitFor([this] { return !bus_.interface()->isServiceRegistered(name_).value(); }, 5000);
}

bool DbusmockProcess::start(const QString& template_name) {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.setStandardOutputFile(QProcess::nullDevice());  // its log of every call
  process_.start(QStringLiteral(QTF_SYSTEM_PYTHON), {"-m", "dbusmock", "--template", template_name});
  if (!process_.waitForStarted(5000)) return false;
  return QTest::qWaitFor([this] { return bus_.interface()->isServiceRegistered(name_).value(); }, 15000);
}

}  // namespace qtf
