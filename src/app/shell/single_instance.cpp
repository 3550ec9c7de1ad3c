#include "app/shell/single_instance.h"

#include <QApplication>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace qtf {
namespace {

// How long a second program tries to reach the first; it ends either way.
constexpr int kKnockTimeLimitMs = 2000;

}  // namespace

QString runtime_directory() { return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); }

SingleInstance::SingleInstance(const QString& directory, QObject* parent)
    : QObject(parent),
      socket_path_(QDir(directory).filePath(QStringLiteral("qitongfang.socket"))),
      lock_(QDir(directory).filePath(QStringLiteral("qitongfang.lock"))) {
  // Never stale by age: only a lock whose program is gone is taken over.
  lock_.setStaleLockTime(0);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      socket->disconnectFromServer();
    }
    emit knocked();
  });
}

bool SingleInstance::take() {
  if (lock_.tryLock(0)) {
    QLocalServer::removeServer(socket_path_);  // left by a program that crashed
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(socket_path_);
    return true;
  }
  // Before the event loop runs: a plain blocking connect, bounded in time.
  QLocalSocket socket;
  socket.connectToServer(socket_path_);
  socket.waitForConnected(kKnockTimeLimitMs);
  return false;
}

void bring_to_front(QWidget& window) {
  window.showNormal();
  window.raise();
  window.activateWindow();
  QApplication::alert(&window);
}

}  // namespace qtf
