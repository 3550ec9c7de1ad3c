#include "app/window/deadline_timer.h"

#include <algorithm>
#include <limits>

namespace qtf {

DeadlineTimer::DeadlineTimer(QObject* parent) : QTimer(parent) {
  setSingleShot(true);
  // A coarse timer may fire a twentieth early: before the time a service asked to wait.
  setTimerType(Qt::PreciseTimer);
}

void DeadlineTimer::arm_in(std::chrono::nanoseconds wait) {
  const long long milliseconds = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
  start(static_cast<int>(std::clamp<long long>(milliseconds, 0, std::numeric_limits<int>::max())));
}

}  // namespace qtf
