// 知道了 on the desktop: a notice of a take that rings offers it as an action, and the
// notification service's ActionInvoked for one of this program's notices acknowledges the
// take. Desktops without actions show the notice without it; the main window's 知道了 stays.
//
//   NoticeActions actions;
//   DesktopNoticeSender desktop(&actions);
//   connect(&actions, &NoticeActions::acknowledged, ...);
#pragma once

#include <QDBusPendingCall>
#include <QObject>
#include <QSet>
#include <QString>

namespace qtf {

// The action's key in the Notify call and in ActionInvoked.
inline const QString kAcknowledgeAction = QStringLiteral("acknowledge");

class NoticeActions : public QObject {
  Q_OBJECT
 public:
  // Listens on the session bus.
  explicit NoticeActions(QObject* parent = nullptr);

  // A notice with the action went out; the call's reply names it.
  void sent(const QDBusPendingCall& call);

 signals:
  void acknowledged();

 private slots:
  void action_invoked(uint id, const QString& action);

 private:
  QSet<uint> ids_;  // this program's notices that offer the action
};

}  // namespace qtf
