// SIGTERM, SIGINT and SIGHUP, as a desktop session without a session manager, systemd
// stopping the user's services, or Ctrl+C end a program, told from the event loop: the
// handler only writes a byte that a socket notifier reads.
//
//   TerminationSignals signals;
//   connect(&signals, &TerminationSignals::received, [&] { program.session_ending(); quit(); });
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace qtf {

class TerminationSignals : public QObject {
  Q_OBJECT
 public:
  // Takes the three signals over from now on; one object per process.
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

 signals:
  void received();

 private:
  int fds_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace qtf
