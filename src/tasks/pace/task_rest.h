// Rest for tasks refused for a lasting reason: a task whose grab ended with an answer that
// cannot change for a while is not checked again until its rest is over, so hosting spends
// no round trip on it tick after tick. Opt-in (a length of 0 is off); 开始托管 clears every
// rest. Plain rules over the caller's clock.
//
// Lasting is the grab's outcome's to say (GrabOutcome::lasting): video verification, a task
// gone to someone else or withdrawn. Never a failed request, a grab that went on, an answer
// about the login, or an answer that is the account's and not the task's, such as a daily
// limit.
//
//   TaskRest rest(std::chrono::minutes(5));
//   if (auto resting = rest.resting(task_id, now)) row shows resting->refusal and resting->until;
//   else rest.grab_ended(task_id, co_await grab_task(...), now);
#pragma once

#include <optional>
#include <unordered_map>

#include "tasks/grab/grab_outcome.h"
#include "tasks/watch/hosting_clock.h"
#include "text/text_types.h"

namespace qtf {

struct TaskResting {
  Text refusal;                    // the row text of the refusal that set it resting
  HostingClock::time_point until;  // when it may be checked again

  bool operator==(const TaskResting&) const = default;
};

class TaskRest {
 public:
  explicit TaskRest(HostingClock::duration length = {}) : length_(length) {}

  // The rest a lasting refusal earns; 0 or less turns rests off and ends those under way.
  void set_length(HostingClock::duration length);
  // A grab of task_id (trimmed; an empty id never rests) ended with outcome at now. True when
  // the task rests from now on. Rests that have ended are dropped here, so the rule holds no
  // more than the tasks refused within one rest's length.
  bool grab_ended(const Text& task_id, const GrabOutcome& outcome, HostingClock::time_point now);
  // The rest task_id is in at now; nullopt when it may be checked.
  std::optional<TaskResting> resting(const Text& task_id, HostingClock::time_point now) const;
  // 开始托管: every task may be checked again.
  void clear() { resting_.clear(); }
  // Tasks held, ended rests not yet dropped included.
  std::size_t held() const { return resting_.size(); }

 private:
  HostingClock::duration length_;
  std::unordered_map<Text, TaskResting> resting_;
};

}  // namespace qtf
