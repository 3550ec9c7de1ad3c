#include "widgets/status_message.h"

namespace qtf {

StatusMessage::StatusMessage(QWidget* parent) : ElidedLabel(parent) {
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setContentsMargins(0, 0, 8, 0);  // apart from what follows
  hide();
  end_.setSingleShot(true);
  connect(&end_, &QTimer::timeout, this, &StatusMessage::clear_message);
}

void StatusMessage::show_until_cleared(const QString& text) {
  end_.stop();
  show_text(text);
  show();
}

void StatusMessage::clear_message() {
  end_.stop();
  hide();
  show_text(QString());
}

void StatusMessage::show_for(const QString& text, int shown_ms) {
  show_text(text);
  show();
  end_.start(shown_ms);
}

}  // namespace qtf
