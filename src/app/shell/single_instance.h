// One program per user: a lock file and a local socket in the user's runtime directory
// ($XDG_RUNTIME_DIR): qitongfang.lock and qitongfang.socket. The first program holds the lock and listens; a second one finds
// the lock held and knocks on the socket: one line, the activation token it was started
// with under Wayland ($XDG_ACTIVATION_TOKEN, empty elsewhere), by which the compositor lets
// the first raise its window. The first takes the knock by closing the connection and
// brings its window to the front; the second then ends. A lock left by a program that
// crashed is taken over.
//
//   SingleInstance instance(runtime_directory());
//   const InstanceStart start = instance.take();
//   if (start.kind == InstanceStart::Kind::kKnocked) return 0;   // the running one came to the front
//   if (start.kind == InstanceStart::Kind::kUnreachable) show_message(instance_start_text(start));
//   connect(&instance, &SingleInstance::knocked, [&](const QString& token) { bring_to_front(window, token); });
#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QWidget>
#include <chrono>

#include "text/text_types.h"

namespace qtf {

// How long a second program waits for the first to take its knock.
inline constexpr std::chrono::milliseconds kKnockTimeLimit = std::chrono::seconds(5);
// How long the first waits for the knock's line; a knock without one is taken as it is.
inline constexpr std::chrono::milliseconds kKnockLineTimeLimit = std::chrono::seconds(1);

// How a start went.
struct InstanceStart {
  enum class Kind {
    kFirst,        // this is the one program
    kKnocked,      // another program holds the lock and has taken the knock
    kUnreachable,  // another program holds the lock and did not take the knock
  };
  enum class Failure {
    kNone,
    kNoLock,        // kFirst: no lock file could be made, so nothing keeps a second start out
    kNotListening,  // kFirst: the socket does not listen, so a second start cannot reach this one
    kRefused,       // kUnreachable: nothing takes connections on the running program's socket
    kNoAnswer,      // kUnreachable: it took the connection but not the knock, within the time limit
  };
  Kind kind;
  Failure failure = Failure::kNone;
  QString detail;    // the system's words for the failure, for the error output
  qint64 holder = 0;  // kUnreachable: the running program's process id; 0 when unknown
};

// The worker's words for a failure (code page 936); empty when nothing failed.
Text instance_start_text(const InstanceStart& start);

// The user's runtime directory: $XDG_RUNTIME_DIR, or Qt's stand-in when it is unset.
QString runtime_directory();

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(const QString& directory, std::chrono::milliseconds knock_limit = kKnockTimeLimit,
                          QObject* parent = nullptr);

  // Takes the lock and listens, or knocks on the program that holds it, handing over
  // activation_token. Blocks for the knock, up to the time limit: it runs before the event
  // loop does.
  InstanceStart take(const QByteArray& activation_token = qgetenv("XDG_ACTIVATION_TOKEN"));

 signals:
  // A second program started, with this activation token; empty when it had none.
  void knocked(const QString& activation_token);

 private:
  InstanceStart listen();
  InstanceStart knock(const QByteArray& activation_token);
  void take_knock(QLocalSocket* socket);

  QString socket_path_;
  std::chrono::milliseconds knock_limit_;
  QLockFile lock_;
  QLocalServer server_;
};

// Shows the window unminimised, raised and active, and asks the desktop for attention.
// Under Wayland, activation_token, when given, is what the compositor asks of a program that
// raises its window on another's behalf: Qt's Wayland plugin takes it from
// $XDG_ACTIVATION_TOKEN as the window activates, and it is gone from the environment after.
void bring_to_front(QWidget& window, const QString& activation_token = {});

}  // namespace qtf
