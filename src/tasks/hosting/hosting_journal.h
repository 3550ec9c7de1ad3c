// What hosting did, told as it happens to whoever keeps a record of it: each tick with the
// tasks it saw and tried, and hosting started and stopped with why. The workflow only
// tells; the record lives elsewhere and must take no time from the tick that tells it.
//
//   flow.journal = &store;            // a HostingJournal
//   auto_grab_tick(flow);             // store.tick_ended({.rows_read = 20, .tried = 1, ...})
#pragma once

#include <ctime>
#include <vector>

#include "tasks/grab/grab_outcome.h"
#include "text/text_types.h"

namespace qtf {

// How a try of a task ended.
enum class TryOutcome {
  kRefused,         // the check said no, with its reason
  kLostToOther,     // 已被其它接手接走
  kPostBackFailed,  // the check let the grab go on, and the buyer page or its post-back did not take it
  kTaken,
  kRequestFailed,   // the check gave no answer
};

// A row of a tick's hall; code page 936 texts as the row showed them, the id trimmed.
struct SeenTask {
  Text task_id, price, reward;
  bool passed = false;  // the filter let it through

  bool operator==(const SeenTask&) const = default;
};

struct TaskTry {
  std::time_t at = 0;  // when the try ended (wall clock)
  Text task_id, price, reward;
  TryOutcome outcome = TryOutcome::kRefused;
  Text detail;  // kRefused: the check's text; kTaken: the buyer label; else empty

  bool operator==(const TaskTry&) const = default;
};

struct TickRecord {
  std::time_t started_at = 0;  // wall clock
  long long duration_ms = 0;
  int rows_read = 0;
  int tried = 0;
  std::vector<SeenTask> seen;  // every row with a task id, in hall order
  std::vector<TaskTry> tries;  // in the order they were made

  bool operator==(const TickRecord&) const = default;
};

enum class HostingStopReason {
  kWorker,        // 停止托管
  kTaskTaken,
  kNoPeriod,      // 开始托管 with no period that runs a timer
  kOutsideHours,  // the hosting hours ended; hosting waits for them to begin again
  kAccountLimit,  // the account reached its limit for the day; hosting waits for the next day
  kProgramEnded,  // the program closed while hosting, or ended without saying
};

class HostingJournal {
 public:
  virtual ~HostingJournal() = default;

  // Each is called on the workflow's thread and must return at once.
  virtual void hosting_started(std::time_t at, long long period_ms) = 0;
  virtual void hosting_stopped(std::time_t at, HostingStopReason why) = 0;
  virtual void tick_ended(TickRecord tick) = 0;
};

// The try that a grab's outcome tells of.
TaskTry task_try(std::time_t at, const SeenTask& task, const GrabOutcome& outcome);

}  // namespace qtf
