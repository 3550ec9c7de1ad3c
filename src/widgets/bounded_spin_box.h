// A spin box that never cuts what is typed into it silently: a number above its maximum
// may be typed whole, and when editing ends the box shows the maximum and says so with
// capped, so that the window can tell why (a plain QSpinBox would drop the keystroke
// that goes past it: 5000 becomes 500).
//
//   auto* box = new BoundedSpinBox(parent);
//   box->setRange(0, 1440);
//   connect(box, &BoundedSpinBox::capped, ...);   // typed 5000: the value is 1440
#pragma once

#include <QSpinBox>

namespace qtf {

class BoundedSpinBox : public QSpinBox {
  Q_OBJECT
 public:
  explicit BoundedSpinBox(QWidget* parent);

 signals:
  // typed, above the maximum, was taken as the maximum.
  void capped(const QString& typed);

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 private:
  // Digits alone, of a number above the maximum.
  bool above_maximum(const QString& input) const;

  mutable QString capped_;  // what fixup took for the maximum, told when editing ends
};

}  // namespace qtf
