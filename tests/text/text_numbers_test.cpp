/*
 * Checks the conversions between numbers and text in code page 936. The readers take a number from
 * the start of the text, after white space, accept full-width forms, stop at the first character
 * that cannot continue it and give 0 when there is none. The two integer readers differ in range:
 * to_integer wraps to 32 bits, while to_integer_in_range answers nullopt. The writers turn a
 * double, an integer or a character code back into text.
 */
#include "text/text_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace qtf {
namespace {

// Full-width forms in code page 936: digits 0xA3 0xB0.., point 0xA3 0xAE, minus 0xA3 0xAD,
// "e" 0xA3 0xE5, and the full-width space 0xA1 0xA1.
const std::string kFullWidth125 = "\xA3\xB1\xA3\xB2\xA3\xAE\xA3\xB5";  // "12.5"

struct NumberCase {
  const char* name;
  std::string text;
  double expected;
};

TEST(ToNumberTest, Table) {
  // Literals such as "\xA3\xAD" "3" are split because a hex escape would otherwise swallow the
  // digit after it. An exponent counts only when a digit follows, so "3e+x" is 3, and the letter d
  // works like e, so "2d2" is 200. "0x1A" is 0 because reading stops at the x.
  const NumberCase cases[] = {
      {"decimal with trailing text", "12.50\xD4\xAA", 12.5},
      {"integer", "42", 42},
      {"negative", "-3.25", -3.25},
      {"plus sign", "+7", 7},
      {"leading white space", " \t\r\n\v\f8", 8},
      {"leading point", ".5", 0.5},
      {"trailing point", "5.", 5},
      {"second point ends the number", "1.2.3", 1.2},
      {"full-width digits", kFullWidth125, 12.5},
      {"full-width minus", "\xA3\xAD" "3", -3},
      {"leading full-width space", "\xA1\xA1" "6", 6},
      {"exponent e", "1.5e3", 1500},
      {"exponent E with sign", "25E-1", 2.5},
      {"exponent d", "2d2", 200},
      {"exponent D", "2D+2", 200},
      {"full-width exponent", "1\xA3\xE5" "2", 100},
      {"exponent without digits is not read", "3e", 3},
      {"exponent sign without digits is not read", "3e+x", 3},
      {"empty", "", 0},
      {"letter first", "x12", 0},
      {"sign alone", "-", 0},
      {"point alone", ".", 0},
      {"hexadecimal is not read", "0x1A", 0},
      {"infinity is not read", "inf", 0},
      {"nan is not read", "nan", 0},
      {"blank other than white space stops", "\xA1\xAB" "5", 0},
      {"leading zeros", "000.0012", 0.0012},
      {"many digits", "123456789012345678901234567890", 1.2345678901234568e29},
      {"small", "1e-300", 1e-300},
      {"subnormal", "5e-320", 5e-320},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The comparison allows a difference of four units in the last place, so the reader need not
    // round every value perfectly.
    EXPECT_DOUBLE_EQ(to_number(c.text), c.expected);
  }
}

TEST(ToNumberTest, OutOfRangeGoesToInfinityOrZero) {
  EXPECT_EQ(to_number("1e400"), HUGE_VAL);
  // The exponent has more digits than a 64-bit integer can hold. It must stay huge while being
  // read, since a wrapped value could give an ordinary number.
  EXPECT_EQ(to_number("-1e99999999999999999999999"), -HUGE_VAL);
  EXPECT_EQ(to_number("1e-400"), 0.0);
  EXPECT_EQ(to_number("1e-99999999999999999999999"), 0.0);
  // A long run of zeros shifts the exponent the other way.
  EXPECT_DOUBLE_EQ(to_number("0." + std::string(500, '0') + "1e505"), 1e4);
  // One followed by 500 zeros is 10^500, far beyond a double, and e-500 brings it back to 1. The
  // range may be judged only after digits and exponent are combined.
  EXPECT_DOUBLE_EQ(to_number("1" + std::string(500, '0') + "e-500"), 1.0);
}

TEST(ToIntegerTest, Table) {
  struct Case {
    const char* name;
    std::string text;
    int32_t expected;
  };
  // Overflow keeps the low 32 bits, read as signed. 99999999999 less 23 times 2^32 (98784247808)
  // leaves 1215752191, and 2147483648 becomes the smallest value. Exponents are ignored, so "1e3"
  // is 1 here but 1000 for to_number.
  const Case cases[] = {
      {"truncates the fraction", "12.9", 12},
      {"negative", "-7", -7},
      {"negative fraction truncates toward zero", "-7.9", -7},
      {"plus sign and white space", "  +15x", 15},
      {"full-width digits", kFullWidth125, 12},
      {"empty", "", 0},
      {"letter first", "abc", 0},
      {"exponent is not read", "1e3", 1},
      {"largest", "2147483647", 2147483647},
      {"smallest", "-2147483648", std::numeric_limits<int32_t>::min()},
      {"wraps past the largest", "2147483648", std::numeric_limits<int32_t>::min()},
      {"wraps modulo 2^32", "4294967297", 1},
      {"wraps on a long run of digits", "99999999999", 1215752191},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(to_integer(c.text), c.expected);
  }
}

// The bounds of hosting are refused rather than wrapped: only what fits 32 bits is read.
TEST(ToIntegerInRangeTest, Table) {
  struct Case {
    const char* name;
    std::string text;
    // Nullopt means that a number was read and does not fit. Text without a number gives 0, as in
    // to_integer.
    std::optional<int32_t> expected;
  };
  // The value decides, not the number of digits: 2147483647 behind a run of zeros still fits. In
  // "5 99999999999" reading ends at the space, so the large number after it does no harm.
  const Case cases[] = {
      {"fraction dropped", "12.5", 12},
      {"no number", "abc", 0},
      {"empty", "", 0},
      {"largest", "2147483647", 2147483647},
      {"one past the largest", "2147483648", std::nullopt},
      {"smallest", "-2147483648", std::numeric_limits<int32_t>::min()},
      {"one below the smallest", "-2147483649", std::nullopt},
      {"ten digits of nines", "9999999999", std::nullopt},
      {"long run of digits", "1234567890123456789012345", std::nullopt},
      {"leading zeros do not count", "0000000000002147483647", 2147483647},
      {"full-width digits", kFullWidth125, 12},
      {"digits after the number are not read", "5 99999999999", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(to_integer_in_range(c.text), c.expected);
  }
}

TEST(NumberToTextTest, Table) {
  struct Case {
    double x;
    std::string expected;
  };
  // Thirteen significant digits are kept and trailing zeros dropped, which hides the rounding
  // error of 0.1 + 0.2. A 13-digit integer is written in full, but 1e13 has 14 digits and switches
  // to the exponent form, as do values below 0.0001. The exponent has at least three digits.
  const Case cases[] = {
      {1.0, "1"},
      {2.0, "2"},
      {10.0, "10"},
      {0.5, "0.5"},
      {12.50, "12.5"},
      {-3.0, "-3"},
      {0.0, "0"},
      {0.1 + 0.2, "0.3"},
      {1234567890123.0, "1234567890123"},
      {12345678901234.0, "1.234567890123e+013"},
      {1e13, "1e+013"},
      {0.0001, "0.0001"},
      {0.00001, "1e-005"},
      {-1.5e-7, "-1.5e-007"},
      {1e100, "1e+100"},
      {HUGE_VAL, "inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(number_to_text(c.x), c.expected);
  }
}

TEST(HexTextTest, Table) {
  struct Case {
    long long n;
    std::string expected;
  };
  // The value -1 gives eight F's, not the sixteen of a 64-bit integer, and there are no leading
  // zeros.
  const Case cases[] = {{0, "0"}, {10, "A"}, {255, "FF"}, {0x1F600, "1F600"}, {-1, "FFFFFFFF"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(hex_text(c.n), c.expected);
  }
}

// Only the low byte of the code counts, so 0x141 gives 0x41, "A". A low byte of 0 gives empty text
// rather than a text holding a zero byte, so joining it adds nothing.
TEST(CharFromCodeTest, LowByteOrEmpty) {
  EXPECT_EQ(char_from_code('A'), "A");
  EXPECT_EQ(char_from_code(0xB0), "\xB0");
  EXPECT_EQ(char_from_code(0x141), "A");
  EXPECT_EQ(char_from_code(0), "");
  EXPECT_EQ(char_from_code(0x100), "");  // low byte 0
  EXPECT_EQ("ab" + char_from_code(0), "ab");
}

}  // namespace
}  // namespace qtf
