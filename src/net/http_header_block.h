// The request header block: the caller's lines, the default headers that it lacks and
// the "Cookie: " line, and its lines as sent, a later line replacing an earlier one of
// the same name.
//
//   Text block = build_header_block("Referer: http://x/\r\n", &session_cookies);
//   auto lines = request_header_lines(block);   // {"Referer: http://x/", "User-Agent: ...", ...}
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "text/text_types.h"

namespace qtf {

// request_headers followed by each default line whose probe it lacks (each ending in
// CR LF), then "Cookie: " and *cookie_text when that is given, without its pairs that
// hold a control byte, and not empty.
Text build_header_block(std::string_view request_headers, const Text* cookie_text);

// The block's lines, split at CR LF, empty ones skipped; a line replaces, in place, an
// earlier one whose name is the same ignoring case. Nothing when a line has no name and
// colon, or holds a lone CR or LF.
std::optional<std::vector<Text>> request_header_lines(std::string_view block);

// The header name of a line: the bytes before its colon, without surrounding blanks or tabs.
std::string_view header_name(std::string_view line);

// True when the line's header name equals name, ignoring case.
bool header_is(std::string_view line, std::string_view name);

}  // namespace qtf
