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

void centre_on_screen(QWidget& window, int width, int height) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    window.move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
  }
}

QRect opening_geometry(QSize size, QSize minimum, QRect screen, QRect available, QMargins frame) {
  const int room_width = available.width() - frame.left() - frame.right();
  const int room_height = available.height() - frame.top() - frame.bottom();
  size = size.boundedTo({std::max(room_width, minimum.width()), std::max(room_height, minimum.height())});
  size = size.expandedTo(minimum);
  QPoint at(screen.x() + (screen.width() - size.width()) / 2, screen.y() + (screen.height() - size.height()) / 2);
  // Frame and all inside the available area; its top left first, should nothing fit.
  const int outer_width = size.width() + frame.left() + frame.right();
  const int outer_height = size.height() + frame.top() + frame.bottom();
  at.setX(std::max(available.left(), std::min(at.x(), available.left() + available.width() - outer_width)));
  at.setY(std::max(available.top(), std::min(at.y(), available.top() + available.height() - outer_height)));
  return {at, size};
}

}  // namespace qtf
