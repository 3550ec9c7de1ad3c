// An edit box that keeps, of the characters typed into it, only digits, "-", the decimal
// point and control characters. Pasted text and text the program writes are not filtered.
//
//   auto* box = new TypedDigitsEdit(group);   // typing 1 2 a . 5 leaves "12.5"
#pragma once

#include <QLineEdit>

namespace qtf {

// The typed characters the box keeps: codes below 32, "0" to "9", "-" and ".".
QString kept_typed_text(const QString& typed);

class TypedDigitsEdit : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
};

}  // namespace qtf
