// A one-line label that never cuts a word off unseen: a text wider than the label ends
// in "…", and the whole text is its tooltip.
//
//   auto* label = new ElidedLabel(status_bar);
//   label->show_text(long_status);   // label->text() and toolTip() hold it whole
#pragma once

#include <QLabel>

namespace qtf {

class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

  // The text, plain, and the same as the tooltip.
  void show_text(const QString& text);
  // What is drawn: the text cut to the label's width with "…" at its end.
  QString drawn_text() const;

  // The label may be narrower than its text: the text is elided, not the label widened.
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace qtf
