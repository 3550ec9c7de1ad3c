// Decoding of pages that declare a charset other than code page 936 in a meta tag.
//
//   Text page = detect_page_charset(body_text, body_bytes, matcher);
#pragma once

#include <string_view>

#include "text/regex_matcher.h"
#include "text/text_types.h"

namespace qtf {

// The body text unchanged, or the full body bytes decoded from the charset that the
// first 1024 bytes declare ("gbk" and "gb2312" in lower case need no conversion).
Text detect_page_charset(std::string_view body_text, std::string_view body_bytes, RegexMatcher& matcher);

}  // namespace qtf
