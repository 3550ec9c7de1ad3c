#include "widgets/bounded_spin_box.h"

#include <algorithm>
#include <utility>

namespace qtf {

BoundedSpinBox::BoundedSpinBox(QWidget* parent) : QSpinBox(parent) {
  // The value is taken when editing ends, not at each digit on the way to it.
  setKeyboardTracking(false);
  connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
    if (!capped_.isEmpty()) emit capped(std::exchange(capped_, QString()));
  });
}

bool BoundedSpinBox::above_maximum(const QString& input) const {
  const QString digits = input.trimmed();
  const auto is_digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
  if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), is_digit)) return false;
  return digits.size() > 18 || digits.toLongLong() > maximum();
}

QValidator::State BoundedSpinBox::validate(QString& input, int& pos) const {
  const QValidator::State state = QSpinBox::validate(input, pos);
  return state == QValidator::Invalid && above_maximum(input) ? QValidator::Intermediate : state;
}

void BoundedSpinBox::fixup(QString& input) const {
  if (above_maximum(input)) {
    capped_ = input.trimmed();
    input = QString::number(maximum());
    return;
  }
  QSpinBox::fixup(input);
}

}  // namespace qtf
