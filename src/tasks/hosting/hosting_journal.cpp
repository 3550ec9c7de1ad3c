#include "tasks/hosting/hosting_journal.h"

#include "tasks/grab/grab_task.h"

namespace qtf {

TaskTry task_try(std::time_t at, const SeenTask& task, const Text& status) {
  TaskTry attempt{.at = at, .task_id = task.task_id, .price = task.price, .reward = task.reward};
  if (const std::size_t marker = status.find(kTaskTakenStatusPrefix); marker != Text::npos) {
    attempt.outcome = TryOutcome::kTaken;
    attempt.detail = status.substr(marker + kTaskTakenStatusPrefix.size());
  } else if (status.find(kLostToOtherText) != Text::npos) {
    attempt.outcome = TryOutcome::kLostToOther;
  } else if (status == kGrabGoesOnAnswer) {
    attempt.outcome = TryOutcome::kPostBackFailed;
  } else if (status.empty()) {
    attempt.outcome = TryOutcome::kRequestFailed;
  } else {
    attempt.outcome = TryOutcome::kRefused;
    attempt.detail = status;
  }
  return attempt;
}

}  // namespace qtf
