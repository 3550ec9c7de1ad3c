/*
 * Shortens the text anew on each paint, to the label's current width, while text() and the tooltip
 * keep the whole string.
 */
#include "widgets/elided_label.h"

#include <QPainter>

namespace qtf {

void ElidedLabel::show_text(const QString& text) {
  setText(text);
  setToolTip(text);
}

QString ElidedLabel::drawn_text() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

// Takes the place of QLabel's own painting, so only plain text is drawn, never a picture or
// markup.
void ElidedLabel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.drawText(contentsRect(), static_cast<int>(alignment()), drawn_text());
}

}  // namespace qtf
