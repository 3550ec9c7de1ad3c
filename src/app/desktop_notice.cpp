#include "app/task_taken_notice.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QStringList>
#include <QVariantMap>

#include "app/program_icon.h"
#include "app/shown_text.h"
#include "app/system_texts.h"
#include "tasks/grab_task.h"

namespace qtf {
namespace {

constexpr std::string_view kBuyerTitle = "\xC2\xF2\xBA\xC5";  // 买号
constexpr std::string_view kFieldColon = "\xA3\xBA";         // ：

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

// Notification services may read the body as markup.
QString body_line(std::string_view title, const Text& value) {
  return (shown_text(title) + shown_text(kFieldColon) + shown_text(value)).toHtmlEscaped();
}

}  // namespace

QDBusMessage task_taken_notice(const TakenTask& task) {
  QDBusMessage message =
      QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                     QStringLiteral("/org/freedesktop/Notifications"),
                                     QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  const QStringList body = {body_line(kTaskIdTitle, task.task_id), body_line(kPriceTitle, task.price),
                            body_line(kRewardTitle, task.reward), body_line(kBuyerTitle, task.buyer_label)};
  const QVariantMap hints = {
      {QStringLiteral("sound-name"), QStringLiteral("complete")},
      {QStringLiteral("desktop-entry"), kDesktopEntry},
      {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))},
      {QStringLiteral("image-data"), QVariant::fromValue(icon_image_hint())},
  };
  message << shown_text(kMainWindowTitle) << uint(0) << kIconName << shown_text(kTaskTakenText)
          << body.join(QLatin1Char('\n')) << QStringList() << hints << int(-1);
  return message;
}

bool send_task_taken_notice(const TakenTask& task) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  // No reply is awaited: a missing service costs an error reply nobody reads.
  return bus.send(task_taken_notice(task));
}

}  // namespace qtf
