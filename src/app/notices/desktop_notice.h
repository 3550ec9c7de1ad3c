// Desktop notifications for what the worker must learn of (a task taken, the session
// lost, the service unreachable and back), sent to the freedesktop notification service
// on the session bus. Sending never waits: without a bus or a service the message is
// simply lost (the taken-task record still has the task).
//
//   send_desktop_notice(notice_text(task));
//   send_desktop_notice(notice_text(lost), NoticeUrgency::kCritical);
#pragma once

#include <QDBusMessage>

#include "app/notices/notice_actions.h"
#include "app/notices/notice_sender.h"
#include "tasks/reminders/notice_text.h"

namespace qtf {

// The Notify call: the notice's title as summary, its lines as the body, the program's
// icon, and the standard sound of a new message ("dialog-warning" when critical). A notice
// that can be acknowledged offers the action 知道了.
QDBusMessage desktop_notice(const NoticeText& notice, NoticeUrgency urgency);

// Sends it asynchronously on the session bus; false when there is no bus.
bool send_desktop_notice(const NoticeText& notice, NoticeUrgency urgency = NoticeUrgency::kNormal);

// The desktop as a channel to the worker.
class DesktopNoticeSender final : public NoticeSender {
 public:
  // actions, when given, learns of each notice sent with 知道了; it must outlive the sender.
  explicit DesktopNoticeSender(NoticeActions* actions = nullptr) : actions_(actions) {}
  void send(const NoticeText& notice, NoticeUrgency urgency) override;

 private:
  NoticeActions* actions_;
};

}  // namespace qtf
