// This program's notices on the desktop's notification service. What the service can do
// is asked once (GetCapabilities, asynchronously; a notice sent meanwhile waits for the
// answer) and kept for the run. A take that rings offers 知道了 only where the service
// shows actions; elsewhere the window, the tray and the alarm stay. A repeat of the take
// replaces its last notice instead of stacking another. The service's ActionInvoked for
// one of this program's notices acknowledges the take.
//
//   NoticeActions actions;
//   DesktopNoticeSender desktop(&actions);
//   connect(&actions, &NoticeActions::acknowledged, ...);
#pragma once

#include <QDBusPendingCall>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "app/notices/notice_sender.h"
#include "tasks/reminders/notice_text.h"

namespace qtf {

// The action's key in the Notify call and in ActionInvoked.
inline const QString kAcknowledgeAction = QStringLiteral("acknowledge");

class NoticeActions : public QObject {
  Q_OBJECT
 public:
  // Touches no bus until the first notice.
  explicit NoticeActions(QObject* parent = nullptr);
  // Notices still waiting for the capabilities go out without actions.
  ~NoticeActions() override;

  // Sends the notice on the session bus as the service can show it; nothing without a bus.
  void notify(const NoticeText& notice, NoticeUrgency urgency);
  // The service's capabilities once it answered.
  const std::optional<QStringList>& capabilities() const { return capabilities_; }

 signals:
  void acknowledged();

 private slots:
  void action_invoked(uint id, const QString& action);

 private:
  void ask_capabilities();
  void send(const NoticeText& notice, NoticeUrgency urgency);

  bool listening_ = false;
  bool asking_ = false;
  std::optional<QStringList> capabilities_;
  std::vector<std::pair<NoticeText, NoticeUrgency>> waiting_;  // for the capabilities
  QSet<uint> ids_;    // this program's notices that offer the action
  uint take_id_ = 0;  // the last notice of the take that rings
};

}  // namespace qtf
