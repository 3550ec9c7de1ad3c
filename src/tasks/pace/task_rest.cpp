#include "tasks/pace/task_rest.h"

namespace qtf {

void TaskRest::set_length(HostingClock::duration length) {
  length_ = length;
  if (length_ <= HostingClock::duration::zero()) resting_.clear();
}

bool TaskRest::grab_ended(const Text& task_id, const GrabOutcome& outcome, HostingClock::time_point now) {
  std::erase_if(resting_, [now](const auto& entry) { return entry.second.until <= now; });
  if (length_ <= HostingClock::duration::zero() || task_id.empty() || !outcome.lasting()) return false;
  resting_[task_id] = TaskResting{.refusal = outcome.row_text, .until = now + length_};
  return true;
}

std::optional<TaskResting> TaskRest::resting(const Text& task_id, HostingClock::time_point now) const {
  const auto found = resting_.find(task_id);
  if (found == resting_.end() || found->second.until <= now) return std::nullopt;
  return found->second;
}

}  // namespace qtf
