/*
 * Pins down how percent-encoded text is written and read, mostly through tables of named cases.
 * The url_ functions are checked for one fixed, lenient reading; percent_escape and percent_decode
 * for the choices that ByteClass and PercentDecoding offer. Two round-trip tests then tie writer
 * to reader over whole byte ranges. Non-ASCII cases hold code page 936 bytes: C4 E3 is the
 * character that UTF-8 writes as E4 BD A0.
 */
#include "text/url_codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qtf {
namespace {

using namespace std::string_literals;

TEST(UrlCodecTest, Decode) {
  struct Case {
    const char* name;
    std::string text;
    bool utf8;
    std::string expected;
  };
  // Bad escapes are computed, not rejected. A missing digit counts as 0, so %4 at the end gives 4
  // * 16 + 0 = 0x40. With a non-digit as -2, %4G gives 64 - 2 = 0x3E and %%% gives -32 - 2 = -34,
  // low byte 0xDE. In %%41 the second percent and the 4 serve as digits, -32 + 4 = -28 or 0xE4,
  // which leaves the 1 as plain text.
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
  // A blank becomes %20 and never a plus, which fits url_decode, where a plus stays a plus. With
  // utf8 set the text is converted before escaping, so the two bytes C4 E3 become three escapes.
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
  // Starts at 1 because url_decode drops an escaped zero byte, so %00 would not come back.
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  EXPECT_EQ(url_decode(url_encode(every_byte)), every_byte);
  EXPECT_EQ(url_decode(url_encode(every_byte, true)), every_byte);
  EXPECT_EQ(url_decode(url_encode("\xC4\xE3\xBA\xC3 ok", false, true), true), "\xC4\xE3\xBA\xC3 ok");
}

TEST(PercentEscapeTest, EscapesEveryByteTheClassDoesNotKeep) {
  struct Case {
    const char* name;
    std::string text;
    ByteClass kept;
    std::string expected;
  };
  // The s suffix keeps the embedded zero byte, where a plain literal would end the string. A
  // percent sign inside the class is copied as is, so a%20b comes out unchanged and can no longer
  // be told from an escaped blank.
  const Case cases[] = {
      {"nothing kept, upper-case digits", "a\0\xFF\x0F"s, ByteClass(), "%61%00%FF%0F"},
      {"listed bytes kept", "a-b c", ByteClass("-abc"), "a-b%20c"},
      {"all but blank and percent", "100% \xC6\xDC", ~ByteClass(" %"), "100%25%20\xC6\xDC"},
      {"percent kept when the class holds it", "a%20b", ByteClass("%2ab0"), "a%20b"},
      {"control bytes of a pipe field", "a\r\n\x7F\x1F~", ~(kControlBytes | ByteClass(" %")), "a%0D%0A%7F%1F~"},
      {"empty", "", ByteClass(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(percent_escape(c.text, c.kept), c.expected);
  }
}

TEST(PercentDecodeTest, BadEscapesRefusedKeptOrReadAnyway) {
  // The policies differ only when a percent lacks two valid digits after it: copy the percent,
  // fail the whole text, or compute a byte regardless.
  constexpr PercentDecoding kKept{.bad_escape = BadEscape::kKept};
  constexpr PercentDecoding kRefused{.bad_escape = BadEscape::kRefused};
  constexpr PercentDecoding kReadAnyway{.bad_escape = BadEscape::kReadAnyway};
  constexpr PercentDecoding kUpperCaseOnly{.bad_escape = BadEscape::kRefused, .lower_case_digits = false};
  constexpr PercentDecoding kForm{.bad_escape = BadEscape::kKept, .plus_is_blank = true};
  constexpr PercentDecoding kNoZeroBytes{.bad_escape = BadEscape::kKept, .zero_bytes_dropped = true};
  struct Case {
    const char* name;
    std::string text;
    PercentDecoding how;
    std::optional<std::string> expected;
  };
  // A kept percent consumes one byte, so in %%41 reading resumes at the second percent and %41
  // gives A. Read anyway, the escape consumes three bytes and leaves the 1. In %+1 the percent is
  // kept and the plus is then read on its own, as a blank.
  const Case cases[] = {
      {"escapes of either case", "%41%6a%6A-", kRefused, "Ajj-"},
      {"upper case only takes upper case", "%6A", kUpperCaseOnly, "j"},
      {"upper case only refuses lower case", "%6a", kUpperCaseOnly, std::nullopt},
      {"lower case kept as written", "%6a", {.lower_case_digits = false}, "%6a"},
      {"cut escape refused", "a%4", kRefused, std::nullopt},
      {"cut escape kept", "a%4", kKept, "a%4"},
      {"cut escape read anyway", "a%4", kReadAnyway, "a\x40"},
      {"lone percent at the end refused", "a%", kRefused, std::nullopt},
      {"lone percent at the end kept", "a%", kKept, "a%"},
      {"non-digits refused", "%zz1", kRefused, std::nullopt},
      {"non-digits kept", "%zz1", kKept, "%zz1"},
      {"non-digits read anyway: -2 * 16 - 2", "%zz1", kReadAnyway, "\xDE" "1"},
      {"a kept percent lets the next escape decode", "%%41", kKept, "%A"},
      {"a percent read anyway swallows two bytes", "%%41", kReadAnyway, "\xE4" "1"},
      {"plus stays", "a+b", kKept, "a+b"},
      {"plus is a blank in a form", "a+b%2B", kForm, "a b+"},
      {"plus before a broken escape", "%+1", kForm, "% 1"},
      {"escaped zero byte", "a%00b", kKept, "a\0b"s},
      {"escaped zero byte dropped", "a%00b", kNoZeroBytes, "ab"},
      {"code page 936 bytes pass", "\xC6\xDC%20", kRefused, "\xC6\xDC "},
      {"empty", "", kRefused, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(percent_decode(c.text, c.how), c.expected);
  }
}

TEST(PercentDecodeTest, DecodesWhatTheEscaperWrote) {
  std::string every_byte;
  // Zero is included here, since percent_decode keeps zero bytes unless zero_bytes_dropped is set.
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  struct Case {
    const char* name;
    ByteClass kept;
  };
  // Round trips hold for any class that escapes the percent sign itself.
  const Case cases[] = {
      {"nothing kept", ByteClass()},
      {"letters and digits", kAsciiLettersAndDigits},
      {"all but the percent", ~ByteClass("%")},
      {"a pipe field", ~(kControlBytes | ByteClass(" %"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string escaped = percent_escape(every_byte, c.kept);
    // The strictest reading passes because percent_escape writes upper-case digits; the most
    // lenient must agree, as there is no bad escape to read differently.
    EXPECT_EQ(percent_decode(escaped, {.bad_escape = BadEscape::kRefused, .lower_case_digits = false}), every_byte);
    EXPECT_EQ(percent_decode(escaped, {.bad_escape = BadEscape::kReadAnyway}), every_byte);
  }
}

}  // namespace
}  // namespace qtf
