// Character-wise searching: find, find_reverse, split, split_views, replace, text_between.
// A match is only tried where a character starts (a byte >= 0x80 takes two bytes);
// a lone lead byte at the end stops the walk.
//
//   find("a=b=c", "=") == 2;   split("a;;b;", ";") == {"a", "", "b"};
//   text_between(page, "RobTask(", ")") == "17";
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "text/text_types.h"

namespace qtf {

// "#引号": in a marker (and in a regex pattern when asked) it stands for a double quote,
// so markers can be written without one.
inline constexpr std::string_view kQuotePlaceholder = "#\xD2\xFD\xBA\xC5";

// 1-based position of the first occurrence at or after start (whole text when
// start is left out), counted from the beginning of text; -1 when absent.
int find(std::string_view text, std::string_view sub, std::optional<long long> start = std::nullopt,
         bool ignore_case = false);
// Position of the last occurrence lying wholly inside the first start - 1 bytes
// (whole text when start is left out); -1 when absent.
int find_reverse(std::string_view text, std::string_view sub,
                 std::optional<long long> start = std::nullopt, bool ignore_case = false);
// Pieces between separators; empty members kept except a trailing one.
TextArray split(std::string_view text, std::string_view separator);
// The same pieces as split, without copies: they view text, which must outlive them.
std::vector<std::string_view> split_views(std::string_view text, std::string_view separator);
// Every non-overlapping occurrence of old replaced by replacement; the replacement is not
// searched again. A lone trailing lead byte is dropped.
Text replace(std::string_view text, std::string_view old, std::string_view replacement = {},
             bool ignore_case = false);
// Text between the first left_marker and the next right_marker, or empty.
// "#引号" in a marker stands for a double quote.
Text text_between(std::string_view text, std::string_view left_marker, std::string_view right_marker,
                  long long start = 0, bool ignore_case = false);

}  // namespace qtf
