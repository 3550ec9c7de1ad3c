// Percent-encoding and decoding, optionally through UTF-8.
//
//   url_decode("%E4%BD%A0", true) == "\xC4\xE3";   url_encode("a b") == "%61%20%62";
#pragma once

#include <string_view>

#include "text/text_types.h"

namespace qtf {

// Every "%" escape turned into its byte ("+" stays); then UTF-8 -> GBK when utf8.
Text url_decode(std::string_view text, bool utf8 = false);
// Every byte as "%XX", except -.0-9A-Za-z when keep_safe; GBK -> UTF-8 first when utf8.
Text url_encode(std::string_view text, bool keep_safe = false, bool utf8 = false);

}  // namespace qtf
