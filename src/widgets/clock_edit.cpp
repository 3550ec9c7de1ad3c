#include "widgets/clock_edit.h"

#include <QEvent>
#include <QLineEdit>

namespace qtf {

ClockEdit::ClockEdit(QWidget* parent) : QTimeEdit(parent) {
  setDisplayFormat(QStringLiteral("HH:mm"));
  lineEdit()->installEventFilter(this);
}

bool ClockEdit::eventFilter(QObject* watched, QEvent* event) {
  // Once the editor has put the cursor where the click landed.
  if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease) {
    QMetaObject::invokeMethod(this, [this] { setSelectedSection(currentSection()); }, Qt::QueuedConnection);
  }
  return QTimeEdit::eventFilter(watched, event);
}

}  // namespace qtf
