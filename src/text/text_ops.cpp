/*
 * Cuts, joins, compares and case-maps byte strings in which a byte of 0x80 or above leads a
 * two-byte character. Measuring and cutting count raw bytes, so a cut can fall inside a character.
 * Trimming, blank removal and case mapping instead step from the first byte by character width,
 * because a second byte may look like an ASCII letter or half of a wide blank.
 */
#include "text/text_ops.h"

#include <algorithm>
#include <climits>

namespace qtf {
namespace {

bool is_lead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Width of the character at i: 2 for a lead byte, 1 otherwise; 0 for a lone lead byte at
// the end, which stops every walk.
std::size_t char_width(std::string_view text, std::size_t i) {
  if (!is_lead(text[i])) return 1;
  return i + 1 < text.size() ? 2 : 0;
}

// The width must come from char_width at the same i: a width of 2 guarantees that text[i + 1]
// exists.
bool is_blank_at(std::string_view text, std::size_t i, std::size_t width) {
  return (width == 1 && text[i] == ' ') ||
         (width == 2 && text[i] == '\xA1' && text[i + 1] == '\xA1');
}

char fold_byte(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// Maps the single-byte characters with map and passes two-byte characters whole.
template <typename Map>
Text map_single_bytes(std::string_view text, Map map) {
  Text result(text);
  // A lead byte also goes through map, which must return it unchanged; its second byte is skipped.
  // A lone lead byte at the end is kept, as the step of 2 just ends the loop.
  for (std::size_t i = 0; i < result.size(); i += is_lead(result[i]) ? 2 : 1) {
    result[i] = map(result[i]);
  }
  return result;
}

}  // namespace

int text_length(std::string_view text) { return static_cast<int>(text.size()); }

Text left(std::string_view text, long long n) {
  if (n <= 0) return Text();
  return Text(text.substr(0, static_cast<std::size_t>(n)));
}

Text right(std::string_view text, long long n) {
  if (n <= 0) return Text();
  // Checked first so that the subtraction below cannot wrap around.
  if (static_cast<unsigned long long>(n) >= text.size()) return Text(text);
  return Text(text.substr(text.size() - static_cast<std::size_t>(n)));
}

Text mid(std::string_view text, long long start, long long n) {
  if (start < 1 || n <= 0 || static_cast<unsigned long long>(start) > text.size()) return Text();
  // substr clamps the count, so mid("abcdef", 5, 10) gives "ef".
  return Text(text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n)));
}

Text concat(std::initializer_list<std::string_view> parts) {
  std::size_t total = 0;
  for (std::string_view part : parts) total += part.size();
  Text result;
  result.reserve(total);
  for (std::string_view part : parts) result.append(part);
  return result;
}

int compare_text(std::string_view a, std::string_view b, bool ignore_case) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const char x = ignore_case ? fold_byte(a[i]) : a[i];
    const char y = ignore_case ? fold_byte(b[i]) : b[i];
    // Compared unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

Text trim(std::string_view text) {
  std::size_t i = 0;
  std::size_t width = 0;
  while (i < text.size() && (width = char_width(text, i)) != 0 && is_blank_at(text, i, width)) {
    i += width;
  }
  const std::size_t begin = i;
  std::size_t end = i;
  for (; i < text.size() && (width = char_width(text, i)) != 0; i += width) {
    // The end moves only past non-blanks, so inner blanks stay: " a b " has begin 1 and end 4,
    // giving "a b".
    if (!is_blank_at(text, i, width)) end = i + width;
  }
  return Text(text.substr(begin, end - begin));
}

Text remove_spaces(std::string_view text) {
  Text result;
  result.reserve(text.size());
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size() && (width = char_width(text, i)) != 0; i += width) {
    // Whole characters are tested, so in B0 A1 A1 B0 the middle A1 A1, which spans two characters,
    // is not taken for a blank.
    if (!is_blank_at(text, i, width)) result.append(text.substr(i, width));
  }
  return result;
}

Text to_upper(std::string_view text) {
  return map_single_bytes(text, [](char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
  });
}

Text to_lower(std::string_view text) { return map_single_bytes(text, fold_byte); }

Text blank_text(long long n) {
  // A text longer than a length can count cannot exist.
  if (n <= 0 || n > INT_MAX) return Text();
  return Text(static_cast<std::size_t>(n), ' ');
}

}  // namespace qtf
