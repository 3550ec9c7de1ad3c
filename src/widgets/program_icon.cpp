#include "widgets/program_icon.h"

#include <QPainter>

namespace qtf {

QImage program_icon_image(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 128.0, size / 128.0);  // drawn on a 128-pixel grid
  // A rounded green tile with a white tree: a trunk and three leafy crowns.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x2e, 0x7d, 0x32));
  p.drawRoundedRect(QRectF(4, 4, 120, 120), 22, 22);
  p.setBrush(QColor(0xff, 0xff, 0xff));
  p.drawRect(QRectF(58, 70, 12, 40));
  p.drawEllipse(QPointF(64, 44), 26, 22);
  p.drawEllipse(QPointF(42, 64), 20, 16);
  p.drawEllipse(QPointF(86, 64), 20, 16);
  p.setBrush(QColor(0xf9, 0xa8, 0x25));
  p.drawEllipse(QPointF(64, 40), 7, 7);
  p.end();
  return image;
}

QIcon program_icon() { return QIcon(QPixmap::fromImage(program_icon_image())); }

}  // namespace qtf
