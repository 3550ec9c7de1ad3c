// Hosting as a polite client of the service: every hosting answer goes to the pace, the
// hall's answer is told from a page in its place, and tasks refused for a lasting reason
// rest. It tells the tick whether to go on and gathers what the worker is to be told; the
// waits it asks for are the schedule's to keep. With 冷却 off and a service that answers as
// usual, it changes no request.
//
//   PoliteHost polite(schedule);
//   polite.hosting_started();                                       // 开始托管
//   polite.begin_tick();
//   if (!polite.hall_answered(hall, rows, now, wall_now)) end the tick;
//   if (!polite.answered(check, now, wall_now)) end the tick;
//   notices += polite.take_notices();
#pragma once

#include <chrono>
#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

#include "tasks/grab/grab_outcome.h"
#include "tasks/pace/hosting_pace.h"
#include "tasks/pace/hosting_schedule.h"
#include "tasks/pace/task_rest.h"
#include "tasks/session/service_session.h"
#include "tasks/watch/hosting_notice.h"
#include "text/text_types.h"

namespace qtf {

class PoliteHost {
 public:
  explicit PoliteHost(HostingSchedule& schedule) : pace_(schedule) {}

  // 冷却: how long a task refused for a lasting reason rests; 0 is off.
  void set_rest_length(HostingClock::duration length) { rest_.set_length(length); }
  // The hall's title as last read with rows, kept across runs: each new one is handed to
  // learnt.
  void set_hall_title(Text title, std::function<void(const Text&)> learnt);
  const Text& hall_title() const { return hall_title_; }

  // 开始托管: every rest ended.
  void hosting_started() { rest_.clear(); }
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
  // A grab of task_id ended with outcome: the text its row shows, with the end of the rest
  // it earned, if any.
  Text grab_ended(const Text& task_id, const GrabOutcome& outcome, HostingClock::time_point now,
                  std::time_t wall_now);

  // Whether hosting is slowed down, by what (the last slow-down answer's status; 0: a page
  // in the hall's place, titled other_page_title).
  bool slowed_down() const { return pace_.slowed_down(); }
  int slow_down_status() const { return pace_.slow_down_status(); }
  const Text& other_page_title() const { return other_page_title_; }
  // The notices gathered since the last call, in order.
  std::vector<HostingNotice> take_notices();

 private:
  bool take(const PaceStep& step);

  HostingPace pace_;
  TaskRest rest_;
  Text hall_title_;
  std::function<void(const Text&)> hall_title_learnt_;
  bool tick_slowed_ = false;
  bool slow_down_told_ = false;   // a kSlowDown went out; its end is told
  bool other_page_told_ = false;  // a kOtherPage went out; the hall's return is told
  Text other_page_title_;
  std::vector<HostingNotice> notices_;
};

}  // namespace qtf
