// The task workflow as the window calls it: the two buttons and the timer tick.
//
//   TaskWorkflow flow{window, site_address, session_cookies};
//   on_refresh_clicked(flow);   on_hosting_clicked(flow);   auto_grab_tick(flow);
#pragma once

#include "tasks/task_window.h"
#include "text/text_types.h"

namespace qtf {

struct TaskWorkflow {
  TaskWindow& window;
  Text site_address;      // scheme, host and optional port, no trailing slash
  Text& session_cookies;  // the program-wide cookie text
  bool busy = false;      // a refresh or a tick runs; another one is skipped meanwhile
};

// The worker asks for the task list: login gate, then refresh_task_list.
void on_refresh_clicked(TaskWorkflow& flow);
// The worker starts hosting: login gate, timer period from the period box, the four filter
// values saved.
void on_hosting_clicked(TaskWorkflow& flow);
// One beat of hosting: the list refreshed and every passing task tried, until one is taken.
void auto_grab_tick(TaskWorkflow& flow);

}  // namespace qtf
