// The program's one message form: title "信息：", the text, a single OK button, no icon,
// modal to the whole program.
//
//   show_message(kPleaseLogIn);   // returns when the worker dismisses it
#pragma once

#include <string_view>

namespace qtf {

// Shows the code page 936 text and returns when the box is dismissed.
void show_message(std::string_view text);

}  // namespace qtf
