#include "app/shell/qt_request_loop.h"

#include <algorithm>
#include <climits>

namespace qtf {

QtRequestLoop::QtRequestLoop(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  // A coarse timer may fire up to 5 % late: a stall check or a curl time-out comes later.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { requests_.timer_fired(); });
}

void QtRequestLoop::watch_socket(curl_socket_t socket, int watch) {
  Notifiers& notifiers = notifiers_[socket];
  this->watch(notifiers.read, socket, QSocketNotifier::Read, (watch & kWatchRead) != 0);
  this->watch(notifiers.write, socket, QSocketNotifier::Write, (watch & kWatchWrite) != 0);
  if (watch == kWatchNone) {
    // Later, not now: the notifier may be the one whose signal is being handled.
    for (QSocketNotifier* notifier : {notifiers.read, notifiers.write}) {
      if (notifier != nullptr) notifier->deleteLater();
    }
    notifiers_.erase(socket);
  }
}

void QtRequestLoop::watch(QSocketNotifier*& notifier, curl_socket_t socket, QSocketNotifier::Type type, bool wanted) {
  if (notifier == nullptr) {
    if (!wanted) return;
    notifier = new QSocketNotifier(socket, type, this);
    const int events = type == QSocketNotifier::Read ? kWatchRead : kWatchWrite;
    connect(notifier, &QSocketNotifier::activated, this, [this, socket, events] { requests_.socket_ready(socket, events); });
  }
  notifier->setEnabled(wanted);
}

void QtRequestLoop::set_timer(long milliseconds) {
  if (milliseconds < 0) {
    timer_.stop();
  } else {
    timer_.start(static_cast<int>(std::min<long>(milliseconds, INT_MAX)));
  }
}

}  // namespace qtf
