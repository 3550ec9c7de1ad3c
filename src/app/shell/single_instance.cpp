#include "app/shell/single_instance.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <string>

#include "widgets/shown_text.h"
#include "widgets/system_texts.h"

namespace qtf {
namespace {

QString lock_error_text(QLockFile::LockError error) {
  switch (error) {
    case QLockFile::PermissionError: return QStringLiteral("permission denied");
    case QLockFile::LockFailedError: return QStringLiteral("held by another program");
    case QLockFile::NoError:
    case QLockFile::UnknownError: break;
  }
  return QStringLiteral("unknown error");
}

// Tokens are short printable words; anything else is no token.
constexpr qsizetype kLongestToken = 512;

bool token_like(const QByteArray& line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// The running program's process id as its lock file names it; 0 when unreadable.
qint64 lock_holder(const QLockFile& lock) {
  qint64 pid = 0;
  QString host, application;
  // A failed read gives 0, which instance_start_text takes as unknown and leaves out.
  return lock.getLockInfo(&pid, &host, &application) ? pid : 0;
}

}  // namespace

// The two failures of a first program have one fixed text each; the two of an unreachable one
// share a text built from parts, differing only in the reason.
Text instance_start_text(const InstanceStart& start) {
  switch (start.failure) {
    case InstanceStart::Failure::kNone: break;
    case InstanceStart::Failure::kNoLock: return Text(kNoLockFile);
    case InstanceStart::Failure::kNotListening: return Text(kNotListeningForSecondStart);
    case InstanceStart::Failure::kRefused:
    case InstanceStart::Failure::kNoAnswer: {
      Text text = Text(kMainWindowTitle) + Text(kAlreadyRunning);
      // The number is added only when known: holder 4321 is named, holder 0 leaves the parentheses
      // out altogether.
      if (start.holder > 0) text += Text(kProcessIdOpen) + std::to_string(start.holder) + Text(kProcessIdClose);
      text += kCannotBringToFront;
      text += start.failure == InstanceStart::Failure::kRefused ? kTakesNoConnection : kDoesNotAnswer;
      return text + Text(kFindOrEndIt);
    }
  }
  return Text();
}

QString runtime_directory() { return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); }

SingleInstance::SingleInstance(const QString& directory, std::chrono::milliseconds knock_limit, QObject* parent)
    : QObject(parent),
      socket_path_(QDir(directory).filePath(QStringLiteral("qitongfang.socket"))),
      knock_limit_(knock_limit),
      lock_(QDir(directory).filePath(QStringLiteral("qitongfang.lock"))) {
  // Never stale by age: only a lock whose program is gone is taken over.
  lock_.setStaleLockTime(0);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) take_knock(socket);
  });
}

void SingleInstance::take_knock(QLocalSocket* socket) {
  // The token's line, or whatever came by the time limit or the end of the connection;
  // closing the connection tells the second program that its knock was taken.
  auto* limit = new QTimer(socket);
  const auto taken = [this, socket, limit] {
    if (!limit->isActive()) return;  // taken already
    limit->stop();
    QByteArray line = socket->readLine(kLongestToken + 2);
    const bool whole = line.endsWith('\n');
    line = line.trimmed();
    if (!whole || !token_like(line)) line.clear();
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromServer();
    emit knocked(QString::fromLatin1(line));
  };
  connect(socket, &QLocalSocket::readyRead, socket, [socket, taken] {
    if (socket->canReadLine()) taken();
  });
  connect(socket, &QLocalSocket::disconnected, socket, taken);
  connect(limit, &QTimer::timeout, socket, taken);
  limit->start(kKnockLineTimeLimit);
  if (socket->canReadLine()) taken();
}

InstanceStart SingleInstance::take(const QByteArray& activation_token) {
  if (lock_.tryLock(0)) return listen();
  if (lock_.error() == QLockFile::LockFailedError) return knock(activation_token);
  // Nothing tells whether another program runs; the worker can still work in this one.
  return {InstanceStart::Kind::kFirst, InstanceStart::Failure::kNoLock,
          QStringLiteral("cannot make the lock file %1: %2").arg(lock_.fileName(), lock_error_text(lock_.error()))};
}

InstanceStart SingleInstance::listen() {
  // Reached only with the lock held, so the socket file removed here is not that of a running
  // program that holds it. A leftover file would make listen() fail.
  QLocalServer::removeServer(socket_path_);  // left by a program that crashed
  // Must be set before listen(), which creates the socket with these access rights: only the same
  // user may connect.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (server_.listen(socket_path_)) return {InstanceStart::Kind::kFirst};
  return {InstanceStart::Kind::kFirst, InstanceStart::Failure::kNotListening,
          QStringLiteral("cannot listen on %1: %2").arg(socket_path_, server_.errorString())};
}

InstanceStart SingleInstance::knock(const QByteArray& activation_token) {
  InstanceStart start{InstanceStart::Kind::kUnreachable};
  start.holder = lock_holder(lock_);
  const QDeadlineTimer deadline(knock_limit_);
  // Before the event loop runs: a plain blocking connect, bounded in time.
  QLocalSocket socket;
  socket.connectToServer(socket_path_);
  if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
    start.failure = socket.error() == QLocalSocket::SocketTimeoutError ? InstanceStart::Failure::kNoAnswer
                                                                         : InstanceStart::Failure::kRefused;
    start.detail = QStringLiteral("cannot connect to %1: %2").arg(socket_path_, socket.errorString());
    return start;
  }
  socket.write(activation_token + '\n');
  if (socket.state() == QLocalSocket::UnconnectedState ||
      socket.waitForDisconnected(static_cast<int>(deadline.remainingTime()))) {
    start.kind = InstanceStart::Kind::kKnocked;
    return start;
  }
  start.failure = InstanceStart::Failure::kNoAnswer;
  start.detail = QStringLiteral("%1 took no knock within %2 ms").arg(socket_path_).arg(knock_limit_.count());
  return start;
}

void bring_to_front(QWidget& window, const QString& activation_token) {
  const bool hand_over = !activation_token.isEmpty() && QGuiApplication::platformName() == QLatin1String("wayland");
  if (hand_over) qputenv("XDG_ACTIVATION_TOKEN", activation_token.toLatin1());
  window.showNormal();
  window.raise();
  window.activateWindow();
  // A compositor without the activation protocol leaves it unused: no later window, nor the
  // login window's process, may take it for its own.
  if (hand_over) qunsetenv("XDG_ACTIVATION_TOKEN");
  QApplication::alert(&window);
}

}  // namespace qtf
