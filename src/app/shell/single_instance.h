// One program per user: a lock file and a local socket in the user's runtime directory
// ($XDG_RUNTIME_DIR). The first program holds the lock and listens; a second one finds
// the lock held, knocks on the socket, which brings the first one's window to the front,
// and ends. A lock left by a program that crashed is taken over.
//
//   SingleInstance instance(runtime_directory());
//   if (!instance.take()) return 0;   // the running program was asked to the front
//   connect(&instance, &SingleInstance::knocked, [&] { bring_to_front(window); });
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QWidget>

namespace qtf {

// The user's runtime directory: $XDG_RUNTIME_DIR, or Qt's stand-in when it is unset.
QString runtime_directory();

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(const QString& directory, QObject* parent = nullptr);

  // True when this is the one program: the lock is held and the socket listens. False
  // when another program holds the lock; it has been knocked on.
  bool take();

 signals:
  // A second program started.
  void knocked();

 private:
  QString socket_path_;
  QLockFile lock_;
  QLocalServer server_;
};

// Shows the window unminimised, raised and active, and asks the desktop for attention.
void bring_to_front(QWidget& window);

}  // namespace qtf
