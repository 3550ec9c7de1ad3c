/*
 * Gives the outcome of a try and the reason of a stop the fixed words stored in the database; a
 * changed word would no longer match the rows already written.
 */
#include "history/history_events.h"

namespace qtf {

const char* outcome_word(TryOutcome outcome) {
  switch (outcome) {
    case TryOutcome::kRefused: return "refused";
    case TryOutcome::kLostToOther: return "lost";
    case TryOutcome::kPostBackFailed: return "post_back_failed";
    case TryOutcome::kTaken: return "taken";
    // Leaves to the return below, which also answers a value outside the enum.
    case TryOutcome::kRequestFailed: break;
  }
  return "request_failed";
}

const char* stop_reason_word(HostingStopReason why) {
  switch (why) {
    case HostingStopReason::kWorker: return "worker";
    case HostingStopReason::kTaskTaken: return "task_taken";
    case HostingStopReason::kNoPeriod: return "no_period";
    case HostingStopReason::kOutsideHours: return "outside_hours";
    case HostingStopReason::kAccountLimit: return "account_limit";
    case HostingStopReason::kProgramEnded: break;
  }
  return "program_ended";
}

}  // namespace qtf
