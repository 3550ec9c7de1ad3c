#include "tasks/grab/form_value.h"

#include <gtest/gtest.h>

#include <vector>

namespace qtf {
namespace {

TEST(FormValue, KeepsTheIdBytesAndEncodesEveryOther) {
  struct Case {
    Text value;
    Text expected;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"_", "_"},
      {"__a_", "__a_"},
      {"Az09._-", "Az09._-"},
      {"a_b&c=d", "a_b%26c%3Dd"},
      {"~!*'()", "%7E%21%2A%27%28%29"},
      {"_\xFF_", "_%FF_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(form_value(c.value), c.expected);
  }
}

}  // namespace
}  // namespace qtf
