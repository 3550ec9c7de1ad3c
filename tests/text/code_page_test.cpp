/*
 * Checks conversions between GBK (code page 936), UTF-8 and UTF-16, the last held as little-endian
 * bytes in a byte string. The tests build tables of a finished result beside the expected bytes,
 * and one helper compares them row by row. Much of it pins down the edges: when a zero unit is
 * appended, where reading stops, and what replaces a character that cannot be converted. The last
 * tests cover long inputs and converters used again after a cut sequence.
 */
#include "text/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace qtf {
namespace {

// UTF-16LE bytes of units, written out so that expectations do not reuse the code under test.
ByteSet le(std::u16string_view units) {
  ByteSet bytes;
  for (char16_t unit : units) {
    // Low byte first: U+4F60 becomes 60 4F.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// The length is given because a bare literal of zeros would be read as an empty string.
const ByteSet kZeroUnit("\0\0", 2);
constexpr const char* kNiHaoGbk = "\xC4\xE3\xBA\xC3";          // 你好
constexpr const char* kNiHaoUtf8 = "\xE4\xBD\xA0\xE5\xA5\xBD";  // 你好

struct Case {
  const char* name;
  // Already converted when the row is built, so all conversions of a table run before its first
  // comparison.
  std::string result;
  std::string expected;
};

void expect_rows(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result, c.expected);
  }
}

// A zero unit is appended unless the second argument is true, and empty text gets none either way.
// A bad pair costs only its lead byte: 81 20 7A gives U+FFFD, then the blank and the z.
TEST(CodePageTest, GbkToUtf16) {
  expect_rows({
      {"empty text has no terminator", gbk_to_utf16(""), ""},
      {"empty text without terminator", gbk_to_utf16("", true), ""},
      {"ascii with terminator", gbk_to_utf16("abc"), le(u"abc") + kZeroUnit},
      {"ascii without terminator", gbk_to_utf16("abc", true), le(u"abc")},
      {"two-byte characters", gbk_to_utf16(kNiHaoGbk, true), le(u"你好")},
      {"0x80 is the euro sign", gbk_to_utf16("\x80", true), le(u"\u20AC")},
      {"full-width space", gbk_to_utf16("\xA1\xA1", true), le(u"\u3000")},
      {"lone lead byte at the end", gbk_to_utf16("a\xC4", true), le(u"a\uFFFD")},
      {"invalid trail byte is not swallowed", gbk_to_utf16("\x81\x20z", true), le(u"\uFFFD z")},
  });
}

// Marks are joined to their base before the lookup, one at a time: u with U+0308 gives U+00FC, and
// that with U+0304 gives U+01D6, which is A8 B5 in GBK. What has no GBK form becomes one question
// mark, also when it takes two units, as U+1F600 does.
TEST(CodePageTest, Utf16ToGbk) {
  expect_rows({
      {"empty", utf16_to_gbk(""), ""},
      {"ascii with terminator", utf16_to_gbk(le(u"abc") + kZeroUnit), "abc"},
      {"ascii without terminator", utf16_to_gbk(le(u"abc")), "abc"},
      {"stops at a zero unit", utf16_to_gbk(le(u"ab") + kZeroUnit + le(u"cd")), "ab"},
      {"odd final byte ignored", utf16_to_gbk(le(u"ab") + "c"), "ab"},
      {"single byte only", utf16_to_gbk("a"), ""},
      {"two-byte characters", utf16_to_gbk(le(u"你好")), kNiHaoGbk},
      {"euro sign", utf16_to_gbk(le(u"\u20AC")), "\x80"},
      {"base and mark composed", utf16_to_gbk(le(u"e\u0301")), "\xA8\xA6"},
      {"two marks composed in turn", utf16_to_gbk(le(u"u\u0308\u0304")), "\xA8\xB5"},
      {"mark without a precomposed form", utf16_to_gbk(le(u"x\u0301")), "x?"},
      {"mark with no base", utf16_to_gbk(le(u"\u0301a")), "?a"},
      // Full normalisation would turn U+F92C into U+90CE (C0 C9).
      {"compatibility ideograph kept", utf16_to_gbk(le(u"\uF92C")), "\xFD\x9C"},
      {"character outside 936", utf16_to_gbk(le(u"a\U0001F600b")), "a?b"},
      {"lone high surrogate", utf16_to_gbk(le(u"a") + le(std::u16string(1, 0xD800)) + le(u"b")), "a?b"},
      {"lone low surrogate at the end", utf16_to_gbk(le(std::u16string(1, 0xDC00))), "?"},
  });
}

// Unlike gbk_to_utf16(), this appends the zero unit even to empty text. An unknown code page gives
// the same result as empty text, so the two cannot be told apart by it.
TEST(CodePageTest, CodePageToUtf16) {
  expect_rows({
      {"empty text is the zero unit", code_page_to_utf16(""), kZeroUnit},
      {"utf-8 by default", code_page_to_utf16(kNiHaoUtf8), le(u"你好") + kZeroUnit},
      {"four-byte utf-8", code_page_to_utf16("\xF0\x9F\x98\x80"), le(u"\U0001F600") + kZeroUnit},
      {"invalid utf-8", code_page_to_utf16("a\xC0z"), le(u"a\uFFFDz") + kZeroUnit},
      {"cut utf-8 sequence", code_page_to_utf16("a\xE4\xBD"), le(u"a\uFFFD") + kZeroUnit},
      {"code page 936", code_page_to_utf16(kNiHaoGbk, kCodePageGbk), le(u"你好") + kZeroUnit},
      {"ansi is 936", code_page_to_utf16(kNiHaoGbk, kCodePageAnsi), le(u"你好") + kZeroUnit},
      {"unknown code page", code_page_to_utf16("abc", 12345), kZeroUnit},
  });
}

// The default here is the ANSI code page, while code_page_to_utf16() defaults to UTF-8, so a round
// trip has to name its page. No zero unit is needed at the end of the input, but one found earlier
// cuts it off.
TEST(CodePageTest, Utf16ToCodePage) {
  expect_rows({
      {"ansi by default", utf16_to_code_page(le(u"你好")), kNiHaoGbk},
      {"utf-8", utf16_to_code_page(le(u"你好"), kCodePageUtf8), kNiHaoUtf8},
      {"stops at a zero unit", utf16_to_code_page(le(u"a") + kZeroUnit + le(u"b"), kCodePageUtf8), "a"},
      {"lone surrogate in utf-8", utf16_to_code_page(le(std::u16string(1, 0xD800)), kCodePageUtf8),
       "\xEF\xBF\xBD"},
      // Composition belongs to utf16_to_gbk alone.
      {"marks left apart", utf16_to_code_page(le(u"e\u0301"), kCodePageGbk), "e?"},
      {"unknown code page", utf16_to_code_page(le(u"abc"), 12345), ""},
  });
}

// The replacement depends on the target: a question mark in GBK, EF BF BD (U+FFFD) in UTF-8. The
// literal with FF is split in two because the b after it would otherwise be read as another hex
// digit.
TEST(CodePageTest, Utf8AndGbk) {
  expect_rows({
      {"utf-8 to gbk", utf8_to_gbk(kNiHaoUtf8), kNiHaoGbk},
      {"gbk to utf-8", gbk_to_utf8(kNiHaoGbk), kNiHaoUtf8},
      {"empty to gbk", utf8_to_gbk(""), ""},
      {"empty to utf-8", gbk_to_utf8(""), ""},
      {"invalid utf-8 becomes the default character", utf8_to_gbk("a\xFF" "b"), "a?b"},
      {"character outside 936", utf8_to_gbk("\xF0\x9F\x98\x80"), "?"},
      {"euro to utf-8", gbk_to_utf8("\x80"), "\xE2\x82\xAC"},
      {"lone lead byte to utf-8", gbk_to_utf8("a\xC4"), "a\xEF\xBF\xBD"},
      {"utf-8 stops at a zero byte", utf8_to_gbk(std::string("a\0b", 3)), "a"},
  });
}

TEST(CodePageTest, LongTextsConvertWhole) {
  // Three UTF-8 bytes per character outgrow the first output guess.
  std::string gbk, utf8;
  // Two characters a round make 400000 bytes of GBK and 600000 of UTF-8, so the output is half as
  // long again as the input in one direction.
  for (int i = 0; i < 100000; ++i) {
    gbk += kNiHaoGbk;
    utf8 += kNiHaoUtf8;
  }
  EXPECT_EQ(gbk_to_utf8(gbk), utf8);
  EXPECT_EQ(utf8_to_gbk(utf8), gbk);
}

TEST(CodePageTest, CutSequenceDoesNotLeakIntoNextConversion) {
  // Converters are reused; the tail of one input must not join the next one.
  EXPECT_EQ(code_page_to_utf16("\xE4\xBD"), le(u"\uFFFD") + kZeroUnit);
  // Must directly follow the line above: E4 BD A0 together is a whole character, so a converter
  // that kept the first two bytes would return U+4F60 here instead of U+FFFD.
  EXPECT_EQ(code_page_to_utf16("\xA0"), le(u"\uFFFD") + kZeroUnit);
  EXPECT_EQ(gbk_to_utf16("\xC4", true), le(u"\uFFFD"));
  // The same trap for GBK, where C4 left over from the last call and this E3 would join into one
  // valid character.
  EXPECT_EQ(gbk_to_utf16("\xE3", true), le(u"\uFFFD"));
}

}  // namespace
}  // namespace qtf
