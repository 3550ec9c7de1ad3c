#include "tasks/hosting/hosting_journal.h"

namespace qtf {
namespace {

TryOutcome try_outcome(GrabResult result) {
  switch (result) {
    case GrabResult::kRequestFailed: return TryOutcome::kRequestFailed;
    case GrabResult::kLostToOther: return TryOutcome::kLostToOther;
    case GrabResult::kNotTaken: return TryOutcome::kPostBackFailed;
    case GrabResult::kTaken: return TryOutcome::kTaken;
    case GrabResult::kRefused:
    case GrabResult::kAccountLimit:
    case GrabResult::kWithdrawn:
    case GrabResult::kVideoCheck: break;
  }
  return TryOutcome::kRefused;
}

}  // namespace

TaskTry task_try(std::time_t at, const SeenTask& task, const GrabOutcome& outcome) {
  const TryOutcome how = try_outcome(outcome.result);
  Text detail;
  if (how == TryOutcome::kRefused) detail = outcome.row_text;
  if (how == TryOutcome::kTaken) detail = outcome.buyer_label;
  return {.at = at,
          .task_id = task.task_id,
          .price = task.price,
          .reward = task.reward,
          .outcome = how,
          .detail = std::move(detail)};
}

}  // namespace qtf
