// What the history is told, in the order it happened: hosting started, hosting stopped,
// a tick ended.
#pragma once

#include <ctime>
#include <variant>

#include "tasks/hosting/hosting_journal.h"

namespace qtf {

struct HostingStarted {
  std::time_t at = 0;
  long long period_ms = 0;
};

struct HostingStopped {
  std::time_t at = 0;
  HostingStopReason why = HostingStopReason::kWorker;
};

using HistoryEvent = std::variant<HostingStarted, HostingStopped, TickRecord>;

// The words the history keeps for an outcome and a reason: "refused", "lost",
// "post_back_failed", "taken", "request_failed"; "worker", "task_taken", "no_period",
// "program_ended".
const char* outcome_word(TryOutcome outcome);
const char* stop_reason_word(HostingStopReason why);

}  // namespace qtf
