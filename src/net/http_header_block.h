// The request's header lines, the default headers and the "Cookie: " line, and which
// header a line is.
//
//   std::vector<Text> lines = request_header_lines(&session_cookies);   // {"User-Agent: ...", ..., "Cookie: a=1"}
//   header_is("set-cookie: a=1", "Set-Cookie") == true;
#pragma once

#include <string_view>
#include <vector>

#include "text/text_types.h"

namespace qtf {

// The default lines, then "Cookie: " and *cookie_text when that is given, without its
// pairs that hold a control byte, and not empty.
std::vector<Text> request_header_lines(const Text* cookie_text);

// True when the line's header name, the bytes before its colon without the blanks and tabs
// around them, equals name, ignoring case.
bool header_is(std::string_view line, std::string_view name);

}  // namespace qtf
