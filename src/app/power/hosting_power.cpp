/*
 * Holds a logind inhibitor while hosting wants the system awake, and reports wake-ups.
 * keep_awake() records the wish in wanted_, and the asynchronous reply is checked against it.
 * Wake-ups are noticed in two ways, by logind's PrepareForSleep and by a timer comparing clocks;
 * both go through wake_ and share sleep_announced_, so that one sleep is not told twice.
 */
#include "app/power/hosting_power.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <chrono>
#include <optional>
#include <utility>

#include "widgets/shown_text.h"
#include "widgets/system_texts.h"

namespace qtf {
namespace {

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kLoginManager = QStringLiteral("org.freedesktop.login1.Manager");
constexpr std::string_view kWhy = "\xCD\xD0\xB9\xDC\xBD\xF8\xD0\xD0\xD6\xD0";  // 托管进行中

qint64 milliseconds(HostingClock::duration duration) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

}  // namespace

HostingPower::HostingPower(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), wake_(sleep_clock_gap()) {
  if (bus_.isConnected()) {
    bus_.connect(kLogin, kLoginPath, kLoginManager, QStringLiteral("PrepareForSleep"), this,
                 SLOT(prepare_for_sleep(bool)));
  }
  connect(&clock_poll_, &QTimer::timeout, this, &HostingPower::compare_clocks);
  clock_poll_.start(kWakePollMs);
}

void HostingPower::keep_awake(bool on) {
  if (on == wanted_) return;
  wanted_ = on;
  if (!on) {
    inhibitor_ = QDBusUnixFileDescriptor();  // closing the descriptor gives it back
    return;
  }
  // While a request is under way no second one is made: on, off and on again before the reply
  // still ends with the inhibitor held, because the reply looks at wanted_ as it is by then.
  if (!asking_) ask_for_inhibitor();
}

void HostingPower::ask_for_inhibitor() {
  if (!bus_.isConnected()) {
    // The flag is set by the first failure, here or in the reply, and stays set, so later failures
    // are silent.
    if (!std::exchange(told_unavailable_, true)) emit unavailable();
    return;
  }
  QDBusMessage inhibit = QDBusMessage::createMethodCall(kLogin, kLoginPath, kLoginManager, QStringLiteral("Inhibit"));
  inhibit << QStringLiteral("sleep:idle") << shown_text(kMainWindowTitle) << shown_text(kWhy) << QStringLiteral("block");
  asking_ = true;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(inhibit), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    asking_ = false;
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
    if (reply.isError()) {
      if (!std::exchange(told_unavailable_, true)) emit unavailable();
      return;
    }
    // Hosting may have stopped meanwhile: then the descriptor goes with the reply.
    if (wanted_) inhibitor_ = reply.value();
  });
}

void HostingPower::prepare_for_sleep(bool going_to_sleep) {
  if (going_to_sleep) {
    sleep_announced_ = true;
    return;
  }
  // The clock comparison may have told this wake-up already.
  const HostingClock::duration slept = wake_.woke(sleep_clock_gap());
  // An announced sleep is told however short it was; without the announcement only a gap of at
  // least kShortestSleep counts. The exchange stands first so that the flag is cleared in either
  // case.
  if (std::exchange(sleep_announced_, false) || slept >= kShortestSleep) emit woke(milliseconds(slept));
}

void HostingPower::compare_clocks() {
  if (const std::optional<HostingClock::duration> slept = wake_.sample(sleep_clock_gap())) {
    // Withdraws the announcement, so that a PrepareForSleep(false) arriving after this does not
    // tell the same wake-up again.
    sleep_announced_ = false;
    emit woke(milliseconds(*slept));
  }
}

}  // namespace qtf
