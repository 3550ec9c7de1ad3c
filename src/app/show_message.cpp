#include "app/show_message.h"

#include <QMessageBox>

#include "app/shown_text.h"
#include "app/system_texts.h"

namespace qtf {

void show_message(std::string_view text) {
  QMessageBox box(QMessageBox::NoIcon, shown_text(kMessageTitle), shown_text(text), QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.setTextFormat(Qt::PlainText);  // a page's text is never taken for markup
  box.exec();
}

}  // namespace qtf
