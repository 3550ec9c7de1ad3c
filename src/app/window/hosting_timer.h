// The hosting timer: hosting is on exactly while its period is positive.
//
//   HostingTimer timer(window);
//   timer.set_period(1500);   // ticks every 1.5 s
//   timer.set_period(1500);   // same value: keeps its rhythm
//   timer.set_period(0);      // stopped
#pragma once

#include <QObject>
#include <QTimer>

namespace qtf {

class HostingTimer : public QTimer {
  Q_OBJECT
 public:
  explicit HostingTimer(QObject* parent);

  long long period() const { return period_; }
  // The same value changes nothing; 0 or less stops; another value restarts, so the next
  // tick comes one full period later. A longer period than kLongestTimerPeriod is cut to it.
  void set_period(long long milliseconds);

 private:
  long long period_ = 0;
};

}  // namespace qtf
