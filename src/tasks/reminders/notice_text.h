// What the worker is told, on the desktop and on the phone alike: a task taken, the
// session lost, the service unreachable and back, asking to slow down and no longer, a page
// in the hall's place and the hall's return. Code page 936 texts.
//
//   NoticeText n = notice_text(taken);   // n.title == "成功抢到任务", n.lines[0] == "任务id：17"
#pragma once

#include <vector>

#include "tasks/watch/hosting_watch.h"
#include "tasks/grab/taken_task.h"
#include "text/text_types.h"

namespace qtf {

struct NoticeText {
  Text title;
  std::vector<Text> lines;  // the body, a line each
  bool acknowledgeable = false;  // a take that rings: the desktop offers 知道了 on it
  bool repeat = false;           // a take's again: the desktop shows it in its last notice's place

  bool operator==(const NoticeText&) const = default;
};

// Why the program that was hosting ended.
enum class ProgramEnd { kQuit, kSessionEnd };

NoticeText notice_text(const TakenTask& task);
NoticeText notice_text(const HostingNotice& notice);
// "托管已停止：程序已关闭（退出程序）", or （注销或关机） at the session's end.
NoticeText notice_text(ProgramEnd why);
// Whether hosting cannot go on by itself until the worker acts: the session lost, the
// service unreachable, a page in the hall's place but a maintenance notice, a stall. Its
// notice is sent as critical.
bool notice_needs_worker(const HostingNotice& notice);

}  // namespace qtf
