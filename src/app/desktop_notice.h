// The desktop notification for a task that hosting took, sent to the freedesktop
// notification service on the session bus. Sending never waits: without a bus or a
// service the message is simply lost (the taken-task record still has the task).
//
//   send_task_taken_notice(task);
#pragma once

#include <QDBusMessage>

#include "tasks/task_window.h"

namespace qtf {

// The Notify call: summary 成功抢到任务, the task's id, price, reward and buyer in the
// body, the program's icon and the "complete" sound.
QDBusMessage task_taken_notice(const TakenTask& task);

// Sends it asynchronously on the session bus; false when there is no bus.
bool send_task_taken_notice(const TakenTask& task);

}  // namespace qtf
