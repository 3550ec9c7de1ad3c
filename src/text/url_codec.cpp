#include "text/url_codec.h"

#include "text/code_page.h"

namespace qtf {
namespace {

constexpr int kNoDigit = -1;
constexpr int kPastTheEnd = -2;

int digit_value(std::string_view text, std::size_t at, bool lower_case_digits) {
  if (at >= text.size()) return kPastTheEnd;
  const char c = text[at];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (lower_case_digits && c >= 'a' && c <= 'f') return c - 'a' + 10;
  return kNoDigit;
}

// The odd values reproduce how the service's escapes have always been read.
int digit_read_anyway(int value) {
  if (value == kPastTheEnd) return 0;
  return value == kNoDigit ? -2 : value;
}

constexpr ByteClass kUrlSafeBytes = kAsciiLettersAndDigits | ByteClass("-.");

}  // namespace

void append_hex_byte(std::string& out, unsigned char byte, HexCase letters) {
  const char* digits = letters == HexCase::kUpper ? "0123456789ABCDEF" : "0123456789abcdef";
  out += digits[byte >> 4];
  out += digits[byte & 0x0F];
}

Text percent_escape(std::string_view text, const ByteClass& kept) {
  Text escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    if (kept.contains(c)) {
      escaped += c;
    } else {
      escaped += '%';
      append_hex_byte(escaped, static_cast<unsigned char>(c));
    }
  }
  return escaped;
}

std::optional<ByteSet> percent_decode(std::string_view text, const PercentDecoding& how) {
  ByteSet decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+' && how.plus_is_blank) {
      decoded += ' ';
      continue;
    }
    if (c != '%') {
      decoded += c;
      continue;
    }
    const int high = digit_value(text, i + 1, how.lower_case_digits);
    const int low = digit_value(text, i + 2, how.lower_case_digits);
    int value = high * 16 + low;
    if (high < 0 || low < 0) {
      switch (how.bad_escape) {
        case BadEscape::kRefused: return std::nullopt;
        case BadEscape::kKept: decoded += '%'; continue;
        case BadEscape::kReadAnyway: value = digit_read_anyway(high) * 16 + digit_read_anyway(low); break;
      }
    }
    i += 2;
    const auto byte = static_cast<char>(value & 0xFF);
    if (byte != 0 || !how.zero_bytes_dropped) decoded += byte;
  }
  return decoded;
}

Text url_decode(std::string_view text, bool utf8) {
  const Text decoded =
      *percent_decode(text, {.bad_escape = BadEscape::kReadAnyway, .zero_bytes_dropped = true});
  return utf8 ? utf8_to_gbk(decoded) : decoded;
}

Text url_encode(std::string_view text, bool keep_safe, bool utf8) {
  const Text bytes = utf8 ? gbk_to_utf8(text) : Text(text);
  return percent_escape(bytes, keep_safe ? kUrlSafeBytes : ByteClass());
}

}  // namespace qtf
