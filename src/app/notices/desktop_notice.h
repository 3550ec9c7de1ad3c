// Desktop notifications for what the worker must learn of (a task taken, the session
// lost, the service unreachable and back), sent to the freedesktop notification service
// on the session bus. Sending never waits: without a bus or a service the message is
// simply lost (the taken-task record still has the task).
//
//   send_desktop_notice(notice_text(lost), NoticeUrgency::kCritical);
//   NoticeActions actions;                  // what the service can do, and 知道了
//   DesktopNoticeSender desktop(&actions);  // a take's notice offers 知道了 where it can
#pragma once

#include <QDBusMessage>

#include "app/notices/notice_actions.h"
#include "app/notices/notice_sender.h"
#include "tasks/reminders/notice_text.h"

namespace qtf {

// What the service is asked beside the notice itself.
struct NoticePlacing {
  bool offer_action = false;  // 知道了 on a notice that can be acknowledged
  uint replaces_id = 0;       // the notice shown in its place; 0: a new one
};

// The Notify call: the notice's title as summary, its lines as the body, the program's
// icon, and the sound of a new message, or of a warning when critical.
QDBusMessage desktop_notice(const NoticeText& notice, NoticeUrgency urgency, NoticePlacing placing = {});

// Sends it asynchronously on the session bus, without actions; false when there is no bus.
bool send_desktop_notice(const NoticeText& notice, NoticeUrgency urgency = NoticeUrgency::kNormal);

// The desktop as a channel to the worker.
class DesktopNoticeSender final : public NoticeSender {
 public:
  // actions, when given, places each notice as the service can show it; it must outlive
  // the sender.
  explicit DesktopNoticeSender(NoticeActions* actions = nullptr) : actions_(actions) {}
  void send(const NoticeText& notice, NoticeUrgency urgency) override;

 private:
  NoticeActions* actions_;
};

}  // namespace qtf
