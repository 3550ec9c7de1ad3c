// The cookie text: pairs name=value joined by "; ", sent as the "Cookie: " header.
// Reading Set-Cookie lines, merging a newer cookie text into an older one, and
// looking up one cookie.
//
//   Text older = "a=1; b=2", newer = "b=3; c=4";
//   merge_cookies(older, newer);   // older == "b=3; c=4; a=1"
#pragma once

#include <string_view>

#include "text/text_types.h"

namespace qtf {

// Every "Set-Cookie", in any letter case, spelled exactly "Set-Cookie".
Text normalize_set_cookie_spelling(std::string_view header_text);
// The name=value pair one Set-Cookie header line contributes.
Text set_cookie_pair(std::string_view header_line);
// Newer pairs first, then older pairs the newer text does not name; "=deleted" and
// repeated pairs dropped. older receives the result; newer is left without blanks.
Text merge_cookies(Text& older, Text& newer);
// The pair's text before its first "=", trimmed.
Text cookie_name_of(std::string_view pair);
// True when some member's name equals name byte for byte.
bool cookie_has_name(const TextArray& pairs, std::string_view name);
// The text with every repeated member dropped.
Text remove_duplicate_pairs(std::string_view text, std::string_view separator);
// The cookie text without the pairs that hold a control byte (below 0x20, or 0x7F), which
// would break or add header lines; unchanged when it has none.
Text without_control_pairs(std::string_view cookie_text);
// The named cookie's value (or name=value), found ignoring case; cookie_text is
// left trimmed and ending in ";".
Text cookie_value(Text& cookie_text, std::string_view name, bool value_only = false);

}  // namespace qtf
