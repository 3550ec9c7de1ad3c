#include "text/url_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace qtf {
namespace {

TEST(UrlCodecTest, Decode) {
  struct Case {
    const char* name;
    std::string text;
    bool utf8;
    std::string expected;
  };
  const Case cases[] = {
      {"plain text", "abc", false, "abc"},
      {"empty", "", true, ""},
      {"escapes kept as bytes", "%E4%BD%A0", false, "\xE4\xBD\xA0"},
      {"escapes read as utf-8", "%E4%BD%A0", true, "\xC4\xE3"},
      {"lower-case digits", "%e4%bd%a0", true, "\xC4\xE3"},
      {"mixed with plain bytes", "a%20b%2Fc", false, "a b/c"},
      {"plus stays", "a+b", false, "a+b"},
      {"two-byte characters pass", "\xC4\xE3%41", false, "\xC4\xE3" "A"},
      {"percent at the end", "ab%", false, "ab"},
      {"one digit at the end", "ab%4", false, "ab\x40"},
      {"escape of zero adds nothing", "a%00b", false, "ab"},
      // A byte outside the digit table counts -2: -2 * 16 + 5 = -27, low byte 0xE5.
      {"non-digit then digit", "%G5", false, "\xE5"},
      {"digit then non-digit", "%4G", false, "\x3E"},
      {"two non-digits", "%%%", false, "\xDE"},
      {"escape swallows what follows", "%%41", false, "\xE4" "1"},
      {"malformed utf-8", "%C0z", true, "?z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(url_decode(c.text, c.utf8), c.expected);
  }
}

TEST(UrlCodecTest, Encode) {
  struct Case {
    const char* name;
    std::string text;
    bool keep_safe;
    bool utf8;
    std::string expected;
  };
  const Case cases[] = {
      {"every byte escaped", "a b", false, false, "%61%20%62"},
      {"safe bytes kept", "aZ09-.", true, false, "aZ09-."},
      {"unsafe bytes escaped even when keeping", "/_~ +", true, false, "%2F%5F%7E%20%2B"},
      {"low byte gets two digits", "\x01\x0F", false, false, "%01%0F"},
      {"two-byte character as is", "\xC4\xE3", true, false, "%C4%E3"},
      {"two-byte character through utf-8", "\xC4\xE3", false, true, "%E4%BD%A0"},
      {"utf-8 keeping safe bytes", "a\xC4\xE3", true, true, "a%E4%BD%A0"},
      {"empty", "", false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(url_encode(c.text, c.keep_safe, c.utf8), c.expected);
  }
}

TEST(UrlCodecTest, EncodedTextDecodesBack) {
  std::string every_byte;
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  EXPECT_EQ(url_decode(url_encode(every_byte)), every_byte);
  EXPECT_EQ(url_decode(url_encode(every_byte, true)), every_byte);
  EXPECT_EQ(url_decode(url_encode("\xC4\xE3\xBA\xC3 ok", false, true), true), "\xC4\xE3\xBA\xC3 ok");
}

}  // namespace
}  // namespace qtf
