#include "text/url_codec.h"

#include "text/code_page.h"

namespace qtf {
namespace {

constexpr char kUpperCaseDigits[] = "0123456789ABCDEF";
constexpr char kLowerCaseDigits[] = "0123456789abcdef";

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
  const char* digits = letters == HexCase::kUpper ? kUpperCaseDigits : kLowerCaseDigits;
  out += digits[byte >> 4];
  out += digits[byte & 0x0F];
}

// Both work in a buffer sized once, written in place: pages and view states of many
// kilobytes go through them on every grab.
Text percent_escape(std::string_view text, const ByteClass& kept) {
  std::size_t escapes = 0;
  for (const char c : text) escapes += kept.contains(c) ? 0 : 1;
  // Each byte writes three and keeps one or all of them, without a branch to mispredict;
  // the last byte's two spare ones are cut off at the end.
  const std::size_t length = text.size() + 2 * escapes;
  Text escaped(length + 2, '\0');
  char* out = escaped.data();
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool keep = kept.contains(c);
    out[0] = keep ? c : '%';
    out[1] = kUpperCaseDigits[byte >> 4];
    out[2] = kUpperCaseDigits[byte & 0x0F];
    out += keep ? 1 : 3;
  }
  escaped.resize(length);
  return escaped;
}

std::optional<ByteSet> percent_decode(std::string_view text, const PercentDecoding& how) {
  ByteSet decoded(text.size(), '\0');  // an escape never decodes longer than it is written
  char* out = decoded.data();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+' && how.plus_is_blank) {
      *out++ = ' ';
      continue;
    }
    if (c != '%') {
      *out++ = c;
      continue;
    }
    const int high = digit_value(text, i + 1, how.lower_case_digits);
    const int low = digit_value(text, i + 2, how.lower_case_digits);
    int value = high * 16 + low;
    if (high < 0 || low < 0) {
      switch (how.bad_escape) {
        case BadEscape::kRefused: return std::nullopt;
        case BadEscape::kKept: *out++ = '%'; continue;
        case BadEscape::kReadAnyway: value = digit_read_anyway(high) * 16 + digit_read_anyway(low); break;
      }
    }
    i += 2;
    const auto byte = static_cast<char>(value & 0xFF);
    if (byte != 0 || !how.zero_bytes_dropped) *out++ = byte;
  }
  decoded.resize(static_cast<std::size_t>(out - decoded.data()));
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
