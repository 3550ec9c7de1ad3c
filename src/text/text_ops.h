// Counting, cutting, joining, comparing and case-mapping of texts.
// Positions and counts are bytes; out-of-range arguments give empty results.
//
//   mid("abcdef", 2, 3) == "bcd";   trim("　a ") == "a";
#pragma once

#include <initializer_list>
#include <string_view>

#include "text/text_types.h"

namespace qtf {

// Number of bytes.
int text_length(std::string_view text);
// First n bytes; whole text when n >= length; empty when n <= 0.
Text left(std::string_view text, long long n);
// Last n bytes; whole text when n >= length; empty when n <= 0.
Text right(std::string_view text, long long n);
// n bytes from 1-based start; empty when start < 1, start > length or n <= 0.
Text mid(std::string_view text, long long start, long long n);
// The texts joined in order.
Text concat(std::initializer_list<std::string_view> parts);
// 0 when equal, else the sign of the first differing byte (unsigned).
int compare_text(std::string_view a, std::string_view b, bool ignore_case = false);
// Without leading and trailing blanks (space and 0xA1 0xA1). A lone trailing lead byte is dropped.
Text trim(std::string_view text);
// Without any blank, walking by characters. A lone trailing lead byte is dropped.
Text remove_spaces(std::string_view text);
// ASCII letters mapped; the second byte of a two-byte character is never changed.
Text to_upper(std::string_view text);
Text to_lower(std::string_view text);
// n spaces; empty when n <= 0.
Text blank_text(long long n);

}  // namespace qtf
