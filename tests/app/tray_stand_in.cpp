/*
 * Plays the panel's side of a tray over D-Bus: it asks the watcher which items are registered,
 * then reads one item's properties and menu and sends it activations and menu events.
 * TrayItem::property() wraps the standard Get call, and tooltip(), icon(), menu() and click()
 * build on it. Whatever goes to an item passes through TrayItem::call(), which keeps the event
 * loop turning while it waits. The two free functions unpack nested D-Bus values; a QDBusArgument
 * is read front to back, so their reads must follow the order of the signature.
 */
#include "tray_stand_in.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTest>
#include <QtEndian>

namespace qtf {
namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// One (ia{sv}av) of GetLayout, its children after it.
void read_layout(const QDBusArgument& layout, QList<TrayMenuEntry>& entries, bool top) {
  int id = 0;
  QVariantMap properties;
  layout.beginStructure();
  layout >> id >> properties;
  // The root only holds the top-level entries, so it is left out. Deeper entries land in the same
  // flat list, a parent before its children.
  if (!top) {
    // An absent visible or enabled counts as true, so an entry that sends only its label is shown
    // and usable.
    entries.append({.id = id,
                    .label = properties.value(QStringLiteral("label")).toString().remove(QLatin1Char('&')),
                    .visible = properties.value(QStringLiteral("visible"), true).toBool(),
                    .enabled = properties.value(QStringLiteral("enabled"), true).toBool(),
                    .separator = properties.value(QStringLiteral("type")).toString() == QStringLiteral("separator")});
  }
  layout.beginArray();
  while (!layout.atEnd()) {
    // Each child comes wrapped in a variant, which holds a structure of the same shape as this
    // one.
    QDBusVariant child;
    layout >> child;
    read_layout(child.variant().value<QDBusArgument>(), entries, false);
  }
  layout.endArray();
  layout.endStructure();
}

// The largest pixmap of an a(iiay): width, height, ARGB32 in network byte order.
QImage largest_pixmap(const QDBusArgument& pixmaps) {
  QImage largest;
  pixmaps.beginArray();
  while (!pixmaps.atEnd()) {
    int width = 0, height = 0;
    QByteArray pixels;
    pixmaps.beginStructure();
    pixmaps >> width >> height >> pixels;
    pixmaps.endStructure();
    // The size check keeps the loops below inside the buffer: 22 x 22 needs exactly 1936 bytes.
    // Widening to qsizetype first keeps the product from overflowing an int. A null QImage has
    // width 0, so the first well-formed pixmap is taken.
    if (width <= largest.width() || pixels.size() != qsizetype(width) * height * 4) continue;
    largest = QImage(width, height, QImage::Format_ARGB32);
    const auto* argb = reinterpret_cast<const quint32*>(pixels.constData());
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) largest.setPixel(x, y, qFromBigEndian(argb[y * width + x]));
  }
  pixmaps.endArray();
  return largest;
}

}  // namespace

bool TrayStandIn::start() { return process_.start(QStringLiteral(QTF_STATUS_NOTIFIER_WATCHER)); }

QStringList TrayStandIn::items() const {
  QDBusMessage get = QDBusMessage::createMethodCall(kWatcher, kWatcherPath, kProperties, QStringLiteral("Get"));
  get << kWatcher << QStringLiteral("RegisteredStatusNotifierItems");
  // A blocking call will do here, since the watcher answers from a process of its own.
  const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
  if (reply.type() != QDBusMessage::ReplyMessage) return {};
  return reply.arguments().at(0).value<QDBusVariant>().variant().toStringList();
}

QDBusMessage TrayItem::call(const QDBusMessage& message) const {
  QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(message, 5000);
  // The call's own 5 s limit runs out before this 6 s one, so a silent item normally ends as an
  // error reply. The empty message returned otherwise is not a ReplyMessage either, so callers
  // need a single check.
  if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 6000)) return {};
  return pending.reply();
}

QVariant TrayItem::property(const QString& name) const {
  QDBusMessage get = QDBusMessage::createMethodCall(service_, kItemPath, kProperties, QStringLiteral("Get"));
  get << kItemInterface << name;
  const QDBusMessage reply = call(get);
  if (reply.type() != QDBusMessage::ReplyMessage) return {};
  return reply.arguments().at(0).value<QDBusVariant>().variant();
}

QString TrayItem::tooltip() const {
  // (icon name, pixmaps, title, text)
  const QDBusArgument tip = property(QStringLiteral("ToolTip")).value<QDBusArgument>();
  QString icon_name, title, text;
  tip.beginStructure();
  tip >> icon_name;
  // Called only to move tip past the pixmaps; without it the title would be read from the wrong
  // place.
  largest_pixmap(tip);
  tip >> title >> text;
  tip.endStructure();
  return title;
}

QImage TrayItem::icon() const { return largest_pixmap(property(QStringLiteral("IconPixmap")).value<QDBusArgument>()); }

QList<TrayMenuEntry> TrayItem::menu() const {
  const QString path = property(QStringLiteral("Menu")).value<QDBusObjectPath>().path();
  QDBusMessage get_layout = QDBusMessage::createMethodCall(service_, path, kMenuInterface, QStringLiteral("GetLayout"));
  // From the root (0), to any depth (-1), with all properties (an empty list of names).
  get_layout << 0 << -1 << QStringList();
  const QDBusMessage reply = call(get_layout);
  QList<TrayMenuEntry> entries;
  if (reply.type() != QDBusMessage::ReplyMessage) return entries;
  // Argument 0 is the layout's revision; the tree is argument 1.
  read_layout(reply.arguments().at(1).value<QDBusArgument>(), entries, true);
  return entries;
}

void TrayItem::activate() const {
  QDBusMessage activate = QDBusMessage::createMethodCall(service_, kItemPath, kItemInterface, QStringLiteral("Activate"));
  activate << 0 << 0;
  call(activate);
}

bool TrayItem::click(const QString& label) const {
  // The first entry with the label gets the event, at whatever depth it lies and whether or not it
  // is visible or enabled.
  for (const TrayMenuEntry& entry : menu()) {
    if (entry.label != label) continue;
    const QString path = property(QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    QDBusMessage event = QDBusMessage::createMethodCall(service_, path, kMenuInterface, QStringLiteral("Event"));
    event << entry.id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
    // False also when the item answers with an error or not in time.
    return call(event).type() == QDBusMessage::ReplyMessage;
  }
  return false;
}

}  // namespace qtf
