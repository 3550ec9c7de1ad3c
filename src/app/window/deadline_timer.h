// A single-shot timer armed for a time, not a period: the hosting timer (时钟1) armed for
// the schedule's next tick, a take's next repeat.
//
//   DeadlineTimer timer(window);
//   timer.arm_in(std::chrono::milliseconds(1500));   // fires once, 1.5 s from now
//   timer.stop();
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

namespace qtf {

class DeadlineTimer : public QTimer {
  Q_OBJECT
 public:
  explicit DeadlineTimer(QObject* parent = nullptr);

  // Fires once after wait, rounded up to whole milliseconds so that it never fires before
  // the time it was armed for; at once when wait is not positive. A wait longer than the
  // timer holds (about 24.8 days) fires at that limit.
  void arm_in(std::chrono::nanoseconds wait);
};

}  // namespace qtf
