// A clock time box (HH:mm) that takes typed digits wherever it was clicked: a click
// selects the part (hours, minutes) it lands on, as Tab does, so that typing replaces it;
// a plain QTimeEdit clicked beside its digits refuses every digit typed after them.
//
//   auto* from = new ClockEdit(parent);
//   connect(from, &QAbstractSpinBox::editingFinished, ...);   // the time typed, whole
#pragma once

#include <QTimeEdit>

namespace qtf {

class ClockEdit : public QTimeEdit {
  Q_OBJECT
 public:
  explicit ClockEdit(QWidget* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace qtf
