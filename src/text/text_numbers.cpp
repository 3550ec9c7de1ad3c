#include "text/text_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace qtf {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Full-width digits, signs, point and letters become their ASCII forms, so numbers typed
// with a Chinese input method read the same as plain ones.
std::string fold_full_width(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80 || i + 1 == text.size()) {
      folded.push_back(text[i]);
      ++i;
      continue;
    }
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
      folded.push_back(static_cast<char>(trail - 0x80));
    } else if (lead == 0xA1 && trail == 0xA1) {
      folded.push_back(' ');
    } else if (lead == 0xA1 && trail == 0xAB) {
      folded.push_back('~');
    } else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF)) {
      folded.push_back('*');
    } else {
      folded.append(text.substr(i, 2));
    }
    i += 2;
  }
  return folded;
}

// Skips white space and reads an optional sign; returns whether it was "-".
bool read_sign(std::string_view s, std::size_t& i) {
  while (i < s.size() && is_white(s[i])) ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) return s[i++] == '-';
  return false;
}

// The leading integer wrapped to 32 bits, and whether it needed no wrapping.
struct LeadingInteger {
  int32_t wrapped;
  bool in_range;
};

LeadingInteger read_leading_integer(std::string_view text) {
  const std::string s = fold_full_width(text);
  std::size_t i = 0;
  const bool negative = read_sign(s, i);
  const uint64_t limit = negative ? 2147483648u : 2147483647u;
  uint32_t value = 0;  // unsigned, so digits past the range wrap without undefined behaviour
  uint64_t exact = 0;  // held to the limit's first step past it
  for (; i < s.size() && is_digit(s[i]); ++i) {
    const auto digit = static_cast<uint32_t>(s[i] - '0');
    value = value * 10u + digit;
    if (exact <= limit) exact = exact * 10u + digit;
  }
  return {static_cast<int32_t>(negative ? 0u - value : value), exact <= limit};
}

// A written exponent beyond any double's range gives the same infinity or zero, so reading
// it stops growing there; positions in the text are far below this and cannot overflow.
constexpr long long kExponentCap = 1'000'000'000'000;

}  // namespace

double to_number(std::string_view text) {
  const std::string s = fold_full_width(text);
  std::size_t i = 0;
  const bool negative = read_sign(s, i);

  // The significant digits, without leading zeros, and the decimal exponent that puts
  // the point after the first of them.
  std::string digits;
  long long exponent = -1;
  bool any_digit = false;
  bool seen_point = false;
  for (; i < s.size(); ++i) {
    if (is_digit(s[i])) {
      any_digit = true;
      if (digits.empty() && s[i] == '0') {
        if (seen_point) --exponent;
        continue;
      }
      if (!seen_point) ++exponent;
      digits.push_back(s[i]);
    } else if (s[i] == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
  }
  if (!any_digit) return 0.0;

  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    std::size_t j = i + 1;
    bool exponent_negative = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent_negative = s[j++] == '-';
    long long written = 0;
    bool exponent_digit = false;
    for (; j < s.size() && is_digit(s[j]); ++j) {
      exponent_digit = true;
      written = std::min(written * 10 + (s[j] - '0'), kExponentCap);
    }
    // "e" without digits is not an exponent; the number ends before it.
    if (exponent_digit) exponent += exponent_negative ? -written : written;
  }

  double value = 0.0;  // also when the number lies far below the smallest double
  if (!digits.empty() && exponent > 400) {
    value = HUGE_VAL;
  } else if (!digits.empty() && exponent >= -400) {
    std::string normal(1, digits[0]);
    if (digits.size() > 1) {
      normal += '.';
      normal.append(digits, 1);
    }
    normal += 'e';
    normal += std::to_string(exponent);
    const auto read = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (read.ec == std::errc::result_out_of_range) value = exponent > 0 ? HUGE_VAL : 0.0;
  }
  return negative ? -value : value;
}

int32_t to_integer(std::string_view text) { return read_leading_integer(text).wrapped; }

std::optional<int32_t> to_integer_in_range(std::string_view text) {
  const LeadingInteger integer = read_leading_integer(text);
  if (!integer.in_range) return std::nullopt;
  return integer.wrapped;
}

Text number_to_text(double x) {
  // to_chars writes as printf does in the "C" locale, whatever the program's locale.
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 13);
  if (error != std::errc()) return Text();
  Text text(buffer, end);
  // to_chars pads the exponent to two digits only.
  const std::size_t e = text.find('e');
  if (e != Text::npos && text.size() - e < 5) text.insert(e + 2, 5 - (text.size() - e), '0');
  return text;
}

Text hex_text(long long n) {
  // The value is a 32-bit integer, as "%X" prints it.
  char buffer[16];
  char* end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<uint32_t>(n), 16).ptr;
  Text result(buffer, end);
  for (char& c : result) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - ('a' - 'A'));
  }
  return result;
}

Text char_from_code(long long code) {
  const char byte = static_cast<char>(static_cast<unsigned char>(code & 0xFF));
  return byte == 0 ? Text() : Text(1, byte);
}

}  // namespace qtf
