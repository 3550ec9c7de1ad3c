// A QString from UTF-8, for window tests that compare what the worker sees with the text
// they write down.
//
//   EXPECT_EQ(window.status_bar->currentMessage(), utf8("已停止托管"));
#pragma once

#include <QString>

namespace qtf {

inline QString utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace qtf
