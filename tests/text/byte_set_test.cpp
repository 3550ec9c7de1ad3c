/*
 * Checks byte strings that may hold zeros, where the length and not a terminator marks the end.
 * Positions count from 1, and counts or positions out of range are answered with a zero, an empty
 * result or the whole input instead of an error. Only the conversion to text treats a zero byte as
 * the end.
 */
#include "text/byte_set.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace qtf {
namespace {

using namespace std::string_literals;

TEST(ByteSetTest, IndexingAndCounting) {
  const ByteSet bytes = "a\0\xFF"s;
  EXPECT_EQ(bytes_length(bytes), 3);
  struct Case {
    long long index;
    int expected;
  };
  // Byte 0xFF reads as 255, not -1. Outside 1 to 3 the answer is 0, the same as for the real zero
  // at position 2, so a caller must compare with the length to tell them apart.
  const Case cases[] = {{1, 'a'}, {2, 0}, {3, 255}, {0, 0}, {4, 0}, {-1, 0}, {LLONG_MAX, 0}, {LLONG_MIN, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(byte_at(bytes, c.index), c.expected);
  }
}

TEST(ByteSetTest, LeftAndBlank) {
  const ByteSet bytes = "a\0b"s;
  EXPECT_EQ(bytes_left(bytes, 2), "a\0"s);
  EXPECT_EQ(bytes_left(bytes, 99), bytes);
  EXPECT_EQ(bytes_left(bytes, LLONG_MAX), bytes);
  EXPECT_EQ(bytes_left(bytes, 0), "");
  EXPECT_EQ(bytes_left(bytes, LLONG_MIN), "");
  EXPECT_EQ(blank_bytes(3), "\0\0\0"s);
  EXPECT_EQ(blank_bytes(-5), "");
  // A size that cannot be allocated gives an empty result, so the length has to be checked before
  // writing into it.
  EXPECT_EQ(blank_bytes(LLONG_MAX), "");
}

TEST(ByteSetTest, TextConversionStopsAtTheFirstZeroByte) {
  struct Case {
    const char* name;
    ByteSet bytes;
    Text expected;
  };
  const Case cases[] = {
      {"zero in the middle", "ab\0c"s, "ab"},
      {"zero first", "\0ab"s, ""},
      {"no zero", "\xC4\xE3", "\xC4\xE3"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bytes_to_text(c.bytes), c.expected);
  }
  EXPECT_EQ(text_to_bytes("ab"), "ab");
  EXPECT_EQ(bytes_length(text_to_bytes("ab")), 2);  // no terminator
}

TEST(ByteSetTest, CopyFromMemoryAndJoin) {
  const char buffer[] = {'x', '\0', 'y'};
  EXPECT_EQ(bytes_from_memory(buffer, 3), "x\0y"s);
  EXPECT_EQ(bytes_from_memory(buffer, 0), "");
  // A null pointer gives an empty result even with a count of 3.
  EXPECT_EQ(bytes_from_memory(nullptr, 3), "");
  EXPECT_EQ(concat_bytes({"a\0"s, "", "\0b"s}), "a\0\0b"s);
}

}  // namespace
}  // namespace qtf
