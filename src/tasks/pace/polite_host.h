// Hosting as a polite client of the service: every hosting answer goes to the pace, the
// hall's answer is told from a page in its place, and tasks refused for a lasting reason
// rest. It tells the tick whether to go on, gathers what the worker is to be told, and
// gives the status bar its part. With 随机间隔 and 冷却 off and a service that answers as
// usual, it changes neither a request nor the timer.
//
//   flow.polite.start(period);                                     // 开始托管
//   flow.polite.begin_tick();
//   if (!flow.polite.hall_answered(hall, rows, now, wall_now)) end the tick;
//   if (!flow.polite.answered(check, now, wall_now)) end the tick;
//   wait flow.polite.pace.next_wait(now);   notices += flow.polite.take_notices();
#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

#include "tasks/status/hosting_status.h"
#include "tasks/watch/hosting_watch.h"
#include "tasks/pace/hosting_pace.h"
#include "tasks/session/service_session.h"
#include "tasks/pace/task_rest.h"
#include "text/text_types.h"

namespace qtf {

class PoliteHost {
 public:
  HostingPace pace;
  TaskRest rest;  // 冷却: its length 0 is off
  // The hall's title as last read with rows; each new one is handed to hall_title_learnt,
  // which the program keeps across runs.
  Text hall_title;
  std::function<void(const Text&)> hall_title_learnt;

  // 开始托管: the period in force and every rest ended; a wait the service asked for stays.
  void start(HostingClock::duration period);
  // 随机间隔: each wait drawn from half to one and a half periods, from the next wait on.
  void set_random_intervals(bool on);
  bool random_intervals() const { return random_intervals_; }
  // The period of the last 开始托管; zero before one.
  HostingClock::duration period() const { return period_; }
  // A tick begins: nothing has slowed it yet.
  void begin_tick() { tick_slowed_ = false; }
  // An answer of this tick asked to slow down: it tries nothing further.
  bool tick_slowed() const { return tick_slowed_; }

  // A check, a buyer page or a post-back was answered: false when the tick must end.
  bool answered(const Answer& answer, HostingClock::time_point now, std::time_t wall_now);
  // The hall request was answered and rows were read from it: false when the tick must end.
  // A page in the hall's place is told once, by its title, and so is the hall's return.
  bool hall_answered(const Answer& answer, std::size_t rows, HostingClock::time_point now, std::time_t wall_now);

  // What the row of a resting task shows instead of a grab; nullopt when it may be tried.
  std::optional<Text> resting_status(const Text& task_id, HostingClock::time_point now, std::time_t wall_now) const;
  // A grab of task_id ended with status: the status its row shows, with the end of the rest
  // it earned, if any.
  Text grab_ended(const Text& task_id, Text status, HostingClock::time_point now, std::time_t wall_now);

  // The status bar's part of the pace: whether hosting is slowed down, by what, and when
  // the next tick comes. The pace's next_tick_at must be set (next_wait).
  void show(HostingStatus& status, HostingClock::time_point now, std::time_t wall_now) const;
  // The notices gathered since the last call, in order.
  std::vector<HostingNotice> take_notices();

 private:
  bool take(const PaceStep& step);
  // Text of a rest's end, "（冷却至 12:30:00）".
  static Text rest_end_text(HostingClock::time_point until, HostingClock::time_point now, std::time_t wall_now);

  HostingClock::duration period_{};
  bool random_intervals_ = false;
  bool tick_slowed_ = false;
  bool slow_down_told_ = false;   // a kSlowDown went out; its end is told
  bool other_page_told_ = false;  // a kOtherPage went out; the hall's return is told
  Text other_page_title_;
  std::vector<HostingNotice> notices_;
};

}  // namespace qtf
