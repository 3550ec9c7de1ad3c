#include "app/shell/termination_signals.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qtf {
namespace {

int write_end = -1;

void on_signal(int) {
  const char byte = 1;
  // Async-signal-safe; a full socket already holds a byte that says the same.
  [[maybe_unused]] const ssize_t ignored = ::write(write_end, &byte, 1);
}

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds_) != 0) return;
  write_end = fds_[0];
  notifier_ = std::make_unique<QSocketNotifier>(fds_[1], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    while (::read(fds_[1], bytes, sizeof bytes) > 0) {
    }
    emit received();
  });
  struct sigaction action {};
  action.sa_handler = on_signal;
  ::sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int number : kSignals) ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  for (const int number : kSignals) ::sigaction(number, &action, nullptr);
  write_end = -1;
  notifier_.reset();
  for (const int fd : fds_) {
    if (fd >= 0) ::close(fd);
  }
}

}  // namespace qtf
