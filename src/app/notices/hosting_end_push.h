// Hosting that ends with the program is told on the phone, so that a worker away from the
// desk knows the day's hosting is over: when the program quits while hosting is armed
// (QCoreApplication::aboutToQuit), one push goes to the URLs set, 托管已停止：程序已关闭 and
// why. It is handed off (ApprisePush::hand_off): the program's end waits for no push, and
// the push is not killed with the program.
//
//   HostingEndPush end(push, settings, [&] { return hosting_armed(workflow.state()); });
//   end.session_ending(true);   // a logout or a shutdown is why
#pragma once

#include <QObject>
#include <functional>

#include "app/notices/apprise_push.h"
#include "settings/settings.h"
#include "tasks/reminders/notice_text.h"

namespace qtf {

class HostingEndPush : public QObject {
  Q_OBJECT
 public:
  // hosting tells whether hosting is armed as the program quits; push and settings must
  // outlive this object.
  HostingEndPush(const ApprisePush& push, const Settings& settings, std::function<bool()> hosting,
                 QObject* parent = nullptr);

  // The session ends (a logout, a shutdown): the push names it as why; false, a logout
  // called off.
  void session_ending(bool ending) { why_ = ending ? ProgramEnd::kSessionEnd : ProgramEnd::kQuit; }

 private:
  void program_quits() const;

  const ApprisePush& push_;
  const Settings& settings_;
  std::function<bool()> hosting_;
  ProgramEnd why_ = ProgramEnd::kQuit;
};

}  // namespace qtf
