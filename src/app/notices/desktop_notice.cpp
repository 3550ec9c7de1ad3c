#include "app/notices/desktop_notice.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QStringList>
#include <QVariantMap>

#include "widgets/program_icon.h"
#include "widgets/shown_text.h"
#include "widgets/system_texts.h"

namespace qtf {
namespace {

// As installed: the icon in the hicolor theme and the desktop entry.
const QString kIconName = QStringLiteral("qitongfang");
const QString kDesktopEntry = QStringLiteral("org.example.qitongfang");
constexpr int kImageHintSize = 64;

// The icon's pixels for services that cannot find the installed icon (a build tree).
QDBusArgument icon_image_hint() {
  const QImage image = program_icon_image(kImageHintSize).convertToFormat(QImage::Format_RGBA8888);
  QDBusArgument hint;
  hint.beginStructure();
  hint << image.width() << image.height() << static_cast<int>(image.bytesPerLine()) << true << 8 << 4
       << QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
  hint.endStructure();
  return hint;
}

}  // namespace

QDBusMessage desktop_notice(const NoticeText& notice, NoticeUrgency urgency, NoticePlacing placing) {
  QDBusMessage message =
      QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                     QStringLiteral("/org/freedesktop/Notifications"),
                                     QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  // Notification services may read the body as markup.
  QStringList body;
  for (const Text& line : notice.lines) body.append(shown_text(line).toHtmlEscaped());
  const bool critical = urgency == NoticeUrgency::kCritical;
  const QVariantMap hints = {
      {QStringLiteral("sound-name"),
       critical ? QStringLiteral("dialog-warning") : QStringLiteral("message-new-instant")},
      {QStringLiteral("desktop-entry"), kDesktopEntry},
      {QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(urgency))},
      {QStringLiteral("image-data"), QVariant::fromValue(icon_image_hint())},
  };
  const bool offers_action = placing.offer_action && notice.acknowledgeable;
  message << shown_text(kMainWindowTitle) << placing.replaces_id << kIconName << shown_text(notice.title)
          << body.join(QLatin1Char('\n'))
          << (offers_action ? QStringList{kAcknowledgeAction, shown_text(kAcknowledgeCaption)} : QStringList()) << hints
          << int(-1);
  return message;
}

bool send_desktop_notice(const NoticeText& notice, NoticeUrgency urgency) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  // No reply is awaited: a missing service costs an error reply nobody reads.
  return bus.send(desktop_notice(notice, urgency));
}

void DesktopNoticeSender::send(const NoticeText& notice, NoticeUrgency urgency) {
  if (actions_) {
    actions_->notify(notice, urgency);
  } else {
    send_desktop_notice(notice, urgency);
  }
}

}  // namespace qtf
