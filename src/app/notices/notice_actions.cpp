/*
 * Sends notices over D-Bus without blocking and matches the clicks that come back. The first
 * notice subscribes to the action signal and asks for the capabilities; notices queue until that
 * answer, then go out in order. Replies to acknowledgeable notices carry the ids that later
 * repeats replace and that action_invoked checks. The callbacks hang on this object, so none runs
 * after it is gone.
 */
#include "app/notices/notice_actions.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "app/notices/desktop_notice.h"

namespace qtf {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

NoticeActions::NoticeActions(QObject* parent) : QObject(parent) {}

// Uses the plain sender, because the watcher that would empty the queue is a child of this object
// and goes with it.
NoticeActions::~NoticeActions() {
  for (const auto& [notice, urgency] : waiting_) send_desktop_notice(notice, urgency);
}

void NoticeActions::notify(const NoticeText& notice, NoticeUrgency urgency) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  if (!std::exchange(listening_, true)) {
    // The SLOT signature has to match the signal's D-Bus arguments, an unsigned id and a string.
    bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this, SLOT(action_invoked(uint, QString)));
  }
  if (capabilities_) return send(notice, urgency);
  waiting_.emplace_back(notice, urgency);
  if (!asking_) ask_capabilities();
}

void NoticeActions::ask_capabilities() {
  asking_ = true;
  auto* watcher = new QDBusPendingCallWatcher(
      QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(kService, kPath, kService,
                                                                             QStringLiteral("GetCapabilities"))),
      this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    asking_ = false;
    const QDBusPendingReply<QStringList> reply = *call;
    // A service that did not answer is asked again with the next notice; these go without actions.
    if (!reply.isError()) capabilities_ = reply.value();
    // The queue is emptied before the first send; after a first failed answer capabilities_ is
    // still unset, so offer_action comes out false.
    for (const auto& [notice, urgency] : std::exchange(waiting_, {})) send(notice, urgency);
  });
}

void NoticeActions::send(const NoticeText& notice, NoticeUrgency urgency) {
  const bool offer_action = capabilities_ && capabilities_->contains(QStringLiteral("actions"));
  // A repeat sent before any id has come back passes 0 and is shown as a new notice.
  const NoticePlacing placing{.offer_action = offer_action, .replaces_id = notice.repeat ? take_id_ : 0};
  const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(desktop_notice(notice, urgency, placing));
  if (!notice.acknowledgeable) return;
  // Its reply names the notice: the one a repeat replaces, and whose action is ours.
  auto* watcher = new QDBusPendingCallWatcher(call, this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, offer_action](QDBusPendingCallWatcher* sent) {
    sent->deleteLater();
    const QDBusPendingReply<uint> reply = *sent;
    if (reply.isError()) return;
    take_id_ = reply.value();
    if (offer_action) ids_.insert(take_id_);
  });
}

void NoticeActions::action_invoked(uint id, const QString& action) {
  // Every program's notices come by this signal: only ours count.
  if (action != kAcknowledgeAction || !ids_.contains(id)) return;
  // A second click on the same notice finds no id and is ignored.
  ids_.clear();
  emit acknowledged();
}

}  // namespace qtf
