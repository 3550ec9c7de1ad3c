/*
 * Both directions pass through UTF-8 with explicit lengths: the code page functions convert the
 * bytes, and QString reads or writes the UTF-8.
 */
#include "widgets/shown_text.h"

#include "text/code_page.h"

namespace qtf {

QString shown_text(std::string_view gbk) {
  Text utf8 = gbk_to_utf8(gbk);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

Text text_of(const QString& shown) {
  QByteArray utf8 = shown.toUtf8();
  return utf8_to_gbk(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace qtf
