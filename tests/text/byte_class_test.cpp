/*
 * Checks a set of byte values, built from a list, a range, a union or a complement, and the search
 * for control bytes in a text. Each class is spelled out by asking it about all 256 values, so a
 * byte too many shows up as surely as a missing one. The values run in ascending order, and the
 * expected strings have to be written in that order too.
 */
#include "text/byte_class.h"

#include <gtest/gtest.h>

#include <string>

namespace qtf {
namespace {

using namespace std::string_literals;

// The bytes of a class, in order, so that a row states them all at once.
std::string members(const ByteClass& bytes) {
  std::string listed;
  // The counter is an int because an 8-bit one would wrap before reaching 256 and the loop would
  // not end.
  for (int value = 0; value < 256; ++value)
    if (bytes.contains(static_cast<char>(value))) listed += static_cast<char>(value);
  return listed;
}

std::string every_byte_but(std::string_view left_out) {
  std::string bytes;
  for (int value = 0; value < 256; ++value)
    if (left_out.find(static_cast<char>(value)) == std::string_view::npos) bytes += static_cast<char>(value);
  return bytes;
}

TEST(ByteClassTest, HoldsExactlyTheBytesItIsBuiltFrom) {
  struct Case {
    const char* name;
    ByteClass bytes;
    std::string expected;
  };
  // Expected bytes are sorted and listed once: "c-a-" gives "-ac", since the hyphen is 0x2D and
  // stands for itself rather than a range. The range ending at 0xFF guards against a byte counter
  // that wraps.
  const Case cases[] = {
      {"none", ByteClass(), ""},
      {"listed, in any order and repeated", ByteClass("c-a-"), "-ac"},
      {"range with both ends", ByteClass::range('0', '3'), "0123"},
      {"one-byte range", ByteClass::range('x', 'x'), "x"},
      {"range at the top", ByteClass::range(0xFE, 0xFF), "\xFE\xFF"},
      {"union", ByteClass("z") | ByteClass::range('a', 'b'), "abz"},
      {"complement", ~ByteClass(" %"), every_byte_but(" %")},
      {"complement of none is every byte", ~ByteClass(), every_byte_but("")},
      {"letters and digits", kAsciiLettersAndDigits,
       "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(members(c.bytes), c.expected);
  }
  EXPECT_EQ(~~ByteClass("ab"), ByteClass("ab"));
  EXPECT_NE(ByteClass("a"), ByteClass("b"));
}

TEST(ByteClassTest, ControlBytesAreFoundAnywhereInAText) {
  struct Case {
    std::string text;
    bool expected;
  };
  // The rows sit on the edges: 0x1F and 0x7F count, 0x20, 0x7E and 0x80 do not. Bytes from 0x80 up
  // are negative where char is signed, so a plain comparison with 0x20 would wrongly catch them.
  // The s suffix keeps the text going past its zero byte.
  const Case cases[] = {
      {"", false},
      {"a=1; b=2", false},
      {"\xC4\xE3\xBA\xC3", false},  // code page 936 bytes are no control bytes
      {"\x80\xFF", false},
      {"blank and tilde, either side of the controls: \x20\x7E", false},
      {"a=1\r\nX-Injected: 1", true},
      {"\ttab first", true},
      {"last\x1F", true},
      {"del\x7F", true},
      {"zero\0byte"s, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(holds_control_byte(c.text), c.expected);
  }
}

}  // namespace
}  // namespace qtf
