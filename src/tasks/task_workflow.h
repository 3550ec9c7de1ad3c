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

// 按钮3: login gate, then refresh_task_list.
void on_refresh_clicked(TaskWorkflow& flow);
// 按钮4: login gate, timer period from 编辑框6, the four filter values saved.
void on_hosting_clicked(TaskWorkflow& flow);
// 时钟1.
void auto_grab_tick(TaskWorkflow& flow);

}  // namespace qtf
