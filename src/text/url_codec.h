// Percent-encoding and decoding: the one escaper and the one decoder for every text that
// travels escaped (request paths, form fields, the login window's pipe, the settings
// file, the simulator's cookies), and the service's own reading of escapes, optionally
// through UTF-8.
//
//   percent_escape("a b%", ~ByteClass(" %")) == "a%20b%25";
//   percent_decode("a%2", {.bad_escape = BadEscape::kRefused}) == std::nullopt;
//   url_decode("%E4%BD%A0", true) == "\xC4\xE3";   url_encode("a b") == "%61%20%62";
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/byte_class.h"
#include "text/text_types.h"

namespace qtf {

enum class HexCase { kUpper, kLower };

// Appends byte as two hexadecimal digits: 0xAF gives "AF", or "af" in lower case.
void append_hex_byte(std::string& out, unsigned char byte, HexCase letters = HexCase::kUpper);

// text with every byte outside kept written "%XX", in upper-case digits.
Text percent_escape(std::string_view text, const ByteClass& kept);

// What becomes of a "%" that two hexadecimal digits do not follow.
enum class BadEscape {
  // The text does not decode: its writer escapes everything it writes, so the text is broken.
  kRefused,
  // The "%" stays as it is, and decoding goes on at the byte after it.
  kKept,
  // Read as the service's escapes have always been read: a byte that is no digit counts
  // -2, a digit past the end 0, the low byte of 16 * first + second stands, and the escape
  // spans its three bytes all the same.
  kReadAnyway,
};

struct PercentDecoding {
  BadEscape bad_escape = BadEscape::kKept;
  bool lower_case_digits = true;    // false: "%0d" is a bad escape
  bool plus_is_blank = false;       // form fields: "+" stands for a blank
  bool zero_bytes_dropped = false;  // an escape of byte 0 adds nothing, as a text never holds one
};

// The bytes text stands for; nothing when it holds a bad escape and bad escapes are refused.
std::optional<ByteSet> percent_decode(std::string_view text, const PercentDecoding& how = {});

// Every "%" escape turned into its byte ("+" stays), bad ones read anyway and byte 0 left
// out; then UTF-8 -> GBK when utf8.
Text url_decode(std::string_view text, bool utf8 = false);
// Every byte as "%XX", except -.0-9A-Za-z when keep_safe; GBK -> UTF-8 first when utf8.
Text url_encode(std::string_view text, bool keep_safe = false, bool utf8 = false);

}  // namespace qtf
