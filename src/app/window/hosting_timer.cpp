#include "app/window/hosting_timer.h"

#include <algorithm>

#include "tasks/hosting/task_window.h"

namespace qtf {

HostingTimer::HostingTimer(QObject* parent) : QTimer(parent) {
  setObjectName(QStringLiteral("时钟1"));
  // A coarse timer may fire a twentieth early: before the time a service asked to wait.
  setTimerType(Qt::PreciseTimer);
}

void HostingTimer::set_period(long long milliseconds) {
  milliseconds = std::clamp<long long>(milliseconds, 0, kLongestTimerPeriod);
  if (milliseconds == period_) return;
  period_ = milliseconds;
  if (period_ == 0) {
    stop();
  } else {
    start(static_cast<int>(period_));
  }
}

}  // namespace qtf
