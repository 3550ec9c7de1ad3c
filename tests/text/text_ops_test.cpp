/*
 * Checks the basic operations on text in code page 936: cutting, joining, comparing, trimming,
 * case mapping and filling with spaces. Cuts count plain bytes and may split a two-byte character,
 * while trimming and case mapping go character by character, so a second byte that looks like a
 * space or a letter is left alone. Lengths and positions may be far out of range and then give a
 * shortened or empty result, not an error.
 */
#include "text/text_ops.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace qtf {
namespace {

// The value fits long long but not 32 bits, where its low half would read as negative. A count
// narrowed on the way would thus turn "the whole text" into nothing.
constexpr long long kHuge = 1'000'000'000'000'000'000LL;

TEST(CutTest, LeftRightMid) {
  struct Case {
    const char* name;
    std::string result;
    std::string expected;
  };
  const std::string text = "abcdef";
  // Positions start at 1, so mid(text, 2, 3) is "bcd". A count past the end is shortened to what
  // is there, but a position below 1 is not moved up to 1: it gives empty text.
  const Case cases[] = {
      {"left", left(text, 2), "ab"},
      {"left of the whole length", left(text, 6), "abcdef"},
      {"left beyond the end", left(text, kHuge), "abcdef"},
      {"left of zero", left(text, 0), ""},
      {"left of a negative count", left(text, -kHuge), ""},
      {"right", right(text, 2), "ef"},
      {"right beyond the end", right(text, kHuge), "abcdef"},
      {"right of zero", right(text, 0), ""},
      {"right of a negative count", right(text, -1), ""},
      {"mid", mid(text, 2, 3), "bcd"},
      {"mid running past the end", mid(text, 5, 10), "ef"},
      {"mid of a huge count", mid(text, 2, kHuge), "bcdef"},
      {"mid at the last byte", mid(text, 6, 1), "f"},
      {"mid from position 0", mid(text, 0, 3), ""},
      {"mid from a negative position", mid(text, -kHuge, 3), ""},
      {"mid past the end", mid(text, 7, 1), ""},
      {"mid from a huge position", mid(text, kHuge, 1), ""},
      {"mid of zero bytes", mid(text, 2, 0), ""},
      {"cut inside a two-byte character keeps the byte", left("\xC4\xE3\xBA\xC3", 3), "\xC4\xE3\xBA"},
      {"right inside a two-byte character", right("\xC4\xE3\xBA\xC3", 1), "\xC3"},
      {"mid of the empty text", mid("", 1, 1), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result, c.expected);
  }
}

TEST(ConcatTest, JoinsInOrderAndEmptyPartsAddNothing) {
  EXPECT_EQ(concat({"a", "", "bc", "\xC4\xE3"}), "abc\xC4\xE3");
  EXPECT_EQ(concat({}), "");
  EXPECT_EQ(text_length(concat({"ab", "c"})), 3);
}

TEST(CompareTextTest, Table) {
  struct Case {
    std::string a;
    std::string b;
    bool ignore_case;
    int expected_sign;
  };
  // As signed bytes, 0xB0 would be -80 and sort before "a"; unsigned it is 176 and sorts after it.
  // "[" and "{" differ by 0x20, just like the two cases of a letter, so folding that is not
  // limited to letters would make them equal.
  const Case cases[] = {
      {"abc", "abc", false, 0},
      {"", "", false, 0},
      {"abc", "abd", false, -1},
      {"abd", "abc", false, 1},
      {"ab", "abc", false, -1},
      {"abc", "", false, 1},
      {"a", "\xB0", false, -1},  // bytes compare unsigned
      {"ABC", "abc", false, -1},
      {"ABC", "abc", true, 0},
      {"Abc", "abd", true, -1},
      {"[", "{", true, -1},  // only letters fold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.a) + " vs " + testing::PrintToString(c.b));
    const int result = compare_text(c.a, c.b, c.ignore_case);
    // Only the sign of the result is checked, since its size is not part of what callers may rely
    // on.
    EXPECT_EQ((result > 0) - (result < 0), c.expected_sign);
  }
}

TEST(BlanksTest, TrimAndRemoveSpaces) {
  const std::string full_width_space = "\xA1\xA1";
  struct Case {
    const char* name;
    std::string text;
    std::string trimmed;
    std::string without_spaces;
  };
  // Only the ASCII space and the full-width space are blanks. In "\xB0\xA1\xA1\xB1" the characters
  // are B0 A1 and A1 B1, so the A1 A1 in the middle is no space. Dropping the lone lead byte of "
  // a \xB0" bares the space before it, which trimming then removes too.
  const Case cases[] = {
      {"ASCII spaces", "  a b  ", "a b", "ab"},
      {"full-width spaces", full_width_space + "a" + full_width_space + "b" + full_width_space, "a" + full_width_space + "b",
       "ab"},
      {"tab, carriage return and line feed are not blanks", "\ta b\r\n", "\ta b\r\n", "\tab\r\n"},
      {"only blanks", " " + full_width_space + " ", "", ""},
      {"empty", "", "", ""},
      {"a space as second byte is no blank", "\xB0 x\xB0 ", "\xB0 x\xB0 ", "\xB0 x\xB0 "},
      {"0xA1 0xA1 across two characters is no blank", "\xB0\xA1\xA1\xB1", "\xB0\xA1\xA1\xB1", "\xB0\xA1\xA1\xB1"},
      {"lone lead byte dropped", " a \xB0", "a", "a"},
      {"lone 0xA1 dropped", "a\xA1", "a", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(trim(c.text), c.trimmed);
    EXPECT_EQ(remove_spaces(c.text), c.without_spaces);
  }
}

TEST(CaseMappingTest, OnlyAsciiLettersOfSingleByteCharacters) {
  struct Case {
    std::string text;
    std::string upper;
    std::string lower;
  };
  // In "a\xB0\x61z" the byte 0x61 belongs to the character begun by 0xB0, so only a and z change.
  // A lone lead byte at the end is kept here, whereas trim drops it.
  const Case cases[] = {
      {"Set-Cookie: a=1", "SET-COOKIE: A=1", "set-cookie: a=1"},
      {"a\xB0\x61z", "A\xB0\x61Z", "a\xB0\x61z"},  // "\xB0\x61" is one character
      {"\xB0\x41", "\xB0\x41", "\xB0\x41"},
      {"x\xB0", "X\xB0", "x\xB0"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(to_upper(c.text), c.upper);
    EXPECT_EQ(to_lower(c.text), c.lower);
  }
}

TEST(BlankTextTest, SpacesOrEmpty) {
  EXPECT_EQ(blank_text(3), "   ");
  EXPECT_EQ(blank_text(0), "");
  EXPECT_EQ(blank_text(-kHuge), "");
  // A length that no text can have gives nothing rather than a failed allocation.
  EXPECT_EQ(blank_text(kHuge), "");
  // This is the first length past the int range. The cast comes before the addition because
  // INT_MAX + 1 would overflow as int.
  EXPECT_EQ(blank_text(static_cast<long long>(INT_MAX) + 1), "");
}

}  // namespace
}  // namespace qtf
