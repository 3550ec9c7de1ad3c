// 开始托管 on a window in memory and the test's clocks moved on to the first tick's time:
// what tests and benchmarks do before each tick they run, also after a tick took its task.
//
//   ASSERT_TRUE(start_hosting_now(flow, window, clocks));
//   run_to_end(loop, flow.timer_fired());
#pragma once

#include "tasks/hosting/task_workflow.h"
#include "testing/manual_clocks.h"
#include "testing/memory_task_window.h"

namespace qtf {

// False when hosting did not start (no login, boxes refused, no period).
inline bool start_hosting_now(TaskWorkflow& flow, MemoryTaskWindow& window, ManualClocks& clocks) {
  window.saved_settings.clear();
  flow.hosting_clicked();
  if (!window.timer_at) return false;
  clocks.pass_to(*window.timer_at);
  return true;
}

}  // namespace qtf
