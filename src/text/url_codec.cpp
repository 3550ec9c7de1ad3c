#include "text/url_codec.h"

#include "text/code_page.h"

namespace qtf {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Value of an escape digit: 0..15 for a hexadecimal digit of either case, 0 for a digit
// past the end of the text, -2 for any other byte. The odd values reproduce how the
// service's escapes have always been read, malformed ones included.
int escape_digit_value(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  const char c = text[at];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -2;
}

bool is_safe_byte(unsigned char b) {
  return b == '-' || b == '.' || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

}  // namespace

Text url_decode(std::string_view text, bool utf8) {
  Text decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '%') {
      decoded += text[i];
      ++i;
      continue;
    }
    const int value = escape_digit_value(text, i + 1) * 16 + escape_digit_value(text, i + 2);
    // Only the low byte counts; a zero byte would end a text, so it is left out.
    const auto byte = static_cast<char>(value & 0xFF);
    if (byte != 0) decoded += byte;
    i += 3;
  }
  return utf8 ? utf8_to_gbk(decoded) : decoded;
}

Text url_encode(std::string_view text, bool keep_safe, bool utf8) {
  const Text bytes = utf8 ? gbk_to_utf8(text) : Text(text);
  Text encoded;
  encoded.reserve(bytes.size() * 3);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (keep_safe && is_safe_byte(b)) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHexDigits[b >> 4];
      encoded += kHexDigits[b & 0x0F];
    }
  }
  return encoded;
}

}  // namespace qtf
