#include "widgets/program_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace qtf {
namespace {

QColor tile_colour(IconState state) {
  return state == IconState::kIdle ? QColor(0x75, 0x75, 0x75) : QColor(0x2e, 0x7d, 0x32);
}

// In the lower right corner, over the tree: a white "!" on red, or a white bell on amber.
void draw_badge(QPainter& p, IconState state) {
  if (state != IconState::kTrouble && state != IconState::kRinging) return;
  const QPointF middle(96, 96);
  p.setBrush(QColor(0xff, 0xff, 0xff));
  p.drawEllipse(middle, 30, 30);  // a ring that parts the badge from the tile
  p.setBrush(state == IconState::kTrouble ? QColor(0xc6, 0x28, 0x28) : QColor(0xff, 0x8f, 0x00));
  p.drawEllipse(middle, 26, 26);
  p.setBrush(QColor(0xff, 0xff, 0xff));
  if (state == IconState::kTrouble) {
    p.drawRoundedRect(QRectF(91, 76, 10, 28), 4, 4);
    p.drawEllipse(QPointF(96, 113), 5, 5);
    return;
  }
  QPainterPath bell;
  bell.moveTo(80, 106);
  bell.cubicTo(86, 100, 84, 80, 96, 78);
  bell.cubicTo(108, 80, 106, 100, 112, 106);
  bell.closeSubpath();
  p.drawPath(bell);
  p.drawEllipse(QPointF(96, 111), 5, 5);
}

}  // namespace

QImage program_icon_image(int size, IconState state) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 128.0, size / 128.0);  // drawn on a 128-pixel grid
  // A rounded green tile with a white tree: a trunk and three leafy crowns.
  p.setPen(Qt::NoPen);
  p.setBrush(tile_colour(state));
  p.drawRoundedRect(QRectF(4, 4, 120, 120), 22, 22);
  p.setBrush(QColor(0xff, 0xff, 0xff));
  p.drawRect(QRectF(58, 70, 12, 40));
  p.drawEllipse(QPointF(64, 44), 26, 22);
  p.drawEllipse(QPointF(42, 64), 20, 16);
  p.drawEllipse(QPointF(86, 64), 20, 16);
  p.setBrush(QColor(0xf9, 0xa8, 0x25));
  p.drawEllipse(QPointF(64, 40), 7, 7);
  draw_badge(p, state);
  p.end();
  return image;
}

QIcon program_icon(IconState state) { return QIcon(QPixmap::fromImage(program_icon_image(128, state))); }

}  // namespace qtf
