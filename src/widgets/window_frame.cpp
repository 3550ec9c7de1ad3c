#include "widgets/window_frame.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace qtf {

void use_gui_font(QWidget& window) {
  // The controls' places and sizes were laid out for a 12-pixel GUI font. Naming a
  // Simplified Chinese face spares the font fallback search and keeps Chinese glyph forms.
  QFont gui_font = window.font();
  gui_font.setPixelSize(12);
  gui_font.setFamilies({QStringLiteral("Noto Sans CJK SC"), gui_font.family()});
  window.setFont(gui_font);
}

QRect opening_geometry(QSize size, QSize minimum, QRect centre_on, QRect available, QMargins frame) {
  const int room_width = available.width() - frame.left() - frame.right();
  const int room_height = available.height() - frame.top() - frame.bottom();
  size = size.boundedTo({std::max(room_width, minimum.width()), std::max(room_height, minimum.height())});
  size = size.expandedTo(minimum);
  QPoint at(centre_on.x() + (centre_on.width() - size.width()) / 2,
           centre_on.y() + (centre_on.height() - size.height()) / 2);
  // Frame and all inside the available area; its top left first, should nothing fit.
  const int outer_width = size.width() + frame.left() + frame.right();
  const int outer_height = size.height() + frame.top() + frame.bottom();
  at.setX(std::max(available.left(), std::min(at.x(), available.left() + available.width() - outer_width)));
  at.setY(std::max(available.top(), std::min(at.y(), available.top() + available.height() - outer_height)));
  return {at, size};
}

void place_over(QWidget& window, QSize size, QSize minimum, const std::optional<QRect>& over) {
  QScreen* screen = over ? QGuiApplication::screenAt(over->center()) : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) {
    window.resize(size);
    return;
  }
  const QRect at = opening_geometry(size, minimum, over.value_or(screen->geometry()), screen->availableGeometry());
  window.resize(at.size());
  window.move(at.topLeft());
}

}  // namespace qtf
