// A take that keeps ringing: a task taken has to be done within the time the service gives,
// and a worker away from the desk for the one notice loses it. Its notice goes out again
// every few minutes, at most kMostTakeRepeats times, until the worker acknowledges it.
// Plain rules over the caller's clock.
//
//   TakeReminder reminder;
//   reminder.set_interval(std::chrono::minutes(5));
//   reminder.taken(task, now);                              // the first notice went out
//   arm a timer for *reminder.next_at();
//   if (auto notice = reminder.due(now)) notify(*notice);   // when it fires
//   reminder.acknowledge();                                 // 知道了
#pragma once

#include <chrono>
#include <optional>

#include "tasks/watch/hosting_clock.h"
#include "tasks/reminders/notice_text.h"
#include "tasks/grab/taken_task.h"

namespace qtf {

inline constexpr int kMostTakeRepeats = 12;

class TakeReminder {
 public:
  // Time between the repeats, from the next take on; zero: the first notice only.
  void set_interval(HostingClock::duration interval) { interval_ = interval; }
  // A task was taken at now and its first notice went out. Whether it rings: repeats are
  // to come, and the worker may acknowledge. A later take replaces an earlier one.
  bool taken(const TakenTask& task, HostingClock::time_point now);
  // When the next repeat is due; nullopt when none is to come.
  std::optional<HostingClock::time_point> next_at() const;
  // The repeat due at now, if any, counted as sent: the take's notice and which repeat it is.
  std::optional<NoticeText> due(HostingClock::time_point now);
  // The worker saw it: no repeat comes any more. True when it was ringing.
  bool acknowledge();
  bool ringing() const { return next_at().has_value(); }

 private:
  HostingClock::duration interval_{};
  HostingClock::duration ringing_interval_{};  // the interval in force at the take
  TakenTask task_;
  HostingClock::time_point next_at_{};
  int repeats_left_ = 0;
};

// The notice of a take repeated: its own, and a line saying which repeat this is and how
// to stop them; on the desktop it offers 知道了.
NoticeText repeated_take_notice(const TakenTask& task, int repeat);

}  // namespace qtf
