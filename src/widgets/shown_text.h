// The bridge between the program's code page 936 texts and Qt's strings.
//
//   label->setText(shown_text(kPriceRangeLabel));
//   Text caption = text_of(button->text());
#pragma once

#include <QString>
#include <string_view>

#include "text/text_types.h"

namespace qtf {

// The text as the screen shows it.
QString shown_text(std::string_view gbk);
// The screen's string as a code page 936 text.
Text text_of(const QString& shown);

}  // namespace qtf
