// A take that keeps ringing, in the window: its notice repeated on a timer (desktop, with
// the sound hint, and push) until the worker acknowledges it, and 知道了 shown meanwhile.
//
//   TakeRinging ringing(*window.acknowledge_button, tell, system_clocks());
//   ringing.set_interval(std::chrono::minutes(5));
//   bool rings = ringing.taken(task);   // the first notice goes out beside it
//   ringing.acknowledge();              // 知道了, the notice's action, 开始托管
#pragma once

#include <QObject>
#include <QPushButton>
#include <functional>

#include "app/window/deadline_timer.h"
#include "tasks/reminders/take_reminder.h"
#include "tasks/watch/hosting_clock.h"

namespace qtf {

class TakeRinging : public QObject {
  Q_OBJECT
 public:
  using Tell = std::function<void(const NoticeText&)>;

  // button is shown while a take rings; tell sends each repeat to the worker.
  TakeRinging(QPushButton& button, Tell tell, const Clocks& clocks, QObject* parent = nullptr);

  // Between repeats, from the next take on; zero: the first notice only.
  void set_interval(HostingClock::duration interval) { reminder_.set_interval(interval); }
  // A task was taken: whether its notice rings until acknowledged.
  bool taken(const TakenTask& task);
  // The worker saw it: nothing repeats any more.
  void acknowledge();
  bool ringing() const { return reminder_.ringing(); }

 signals:
  // A take began or stopped ringing.
  void ringing_changed(bool ringing);

 private:
  void arm();
  void ring();

  QPushButton& button_;
  Tell tell_;
  const Clocks& clocks_;
  TakeReminder reminder_;
  DeadlineTimer timer_;
};

}  // namespace qtf
