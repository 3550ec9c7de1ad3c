#include "widgets/window_frame.h"

#include <QGuiApplication>
#include <QScreen>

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

}  // namespace qtf
