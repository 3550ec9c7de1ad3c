#include "widgets/typed_digits_edit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace qtf {

QString kept_typed_text(const QString& typed) {
  QString kept;
  for (QChar c : typed)
    if (c.unicode() < 32 || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.') kept += c;
  return kept;
}

void TypedDigitsEdit::keyPressEvent(QKeyEvent* event) {
  // Ctrl and Meta combinations are commands (paste, select all), not typed characters,
  // and neither is the Delete key, although it arrives with the character 127.
  const bool command =
      event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier) || event->key() == Qt::Key_Delete;
  const QString typed = command ? QString() : event->text();
  const QString kept = kept_typed_text(typed);
  if (kept == typed) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  event->accept();  // dropped, not passed on to the window
  if (!kept.isEmpty()) insert(kept);
}

void TypedDigitsEdit::inputMethodEvent(QInputMethodEvent* event) {
  const QString kept = kept_typed_text(event->commitString());
  if (kept != event->commitString())
    event->setCommitString(kept, event->replacementStart(), event->replacementLength());
  QLineEdit::inputMethodEvent(event);
}

}  // namespace qtf
