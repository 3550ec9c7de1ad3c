/*
 * Remembers the id the notification service gives each notice passed to sent(), and emits
 * acknowledged() when ActionInvoked names one of them.
 */
#include "app/notices/notice_actions.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace qtf {

NoticeActions::NoticeActions(QObject* parent) : QObject(parent) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  bus.connect(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
              QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"), this,
              SLOT(action_invoked(uint, QString)));
}

void NoticeActions::sent(const QDBusPendingCall& call) {
  auto* watcher = new QDBusPendingCallWatcher(call, this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
    finished->deleteLater();
    const QDBusPendingReply<uint> reply = *finished;
    // An id is known only once the reply is in; a call that failed leaves nothing to match.
    if (!reply.isError()) ids_.insert(reply.value());
  });
}

void NoticeActions::action_invoked(uint id, const QString& action) {
  // Every program's notices come by this signal: only ours count.
  if (action != kAcknowledgeAction || !ids_.contains(id)) return;
  // One click answers for all notices still out: with ids 4 and 7 kept, a click on 7 empties the
  // set, and a later click on 4 emits nothing.
  ids_.clear();
  emit acknowledged();
}

}  // namespace qtf
