#include "text/byte_set.h"

#include <gtest/gtest.h>

#include <string>

namespace qtf {
namespace {

using namespace std::string_literals;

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
}

}  // namespace
}  // namespace qtf
