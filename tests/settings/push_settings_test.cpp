// The push URLs as typed and as the settings file keeps them.
#include "settings/push_settings.h"

#include <gtest/gtest.h>

namespace qtf {
namespace {

// What the worker types is kept byte for byte: characters of code page 936 as they are,
// every other one percent-encoded, never "?".
TEST(PushUrlsFromUtf8, KeepsWhatCodePage936CannotHoldPercentEncoded) {
  struct Case {
    const char* name;
    const char* utf8;
    // Code page 936 bytes, while the input is UTF-8: E4 B8 BB becomes D6 F7. An emoji's four UTF-8
    // bytes become %F0%9F%98%80. A percent sign already typed is left alone, so %20 does not turn
    // into %2520.
    Text expected;
  } cases[] = {
      {"ASCII as it is", "json://127.0.0.1:9/push?a=%20&b=?", "json://127.0.0.1:9/push?a=%20&b=?"},
      {"Chinese in code page 936", "ntfy://\xE4\xB8\xBB\xE9\xA2\x98", "ntfy://\xD6\xF7\xCC\xE2"},  // 主题
      {"an emoji", "ntfy://topic/\xF0\x9F\x98\x80", "ntfy://topic/%F0%9F%98%80"},
      {"a character GBK lacks between two it holds", "a\xE4\xB8\xBB\xE2\x82\xA9\xE4\xB8\xBB",
       "a\xD6\xF7%E2%82%A9\xD6\xF7"},  // 主₩主
      {"full-width space still separates", "a://1\xE3\x80\x80" "b://2", "a://1\xA1\xA1" "b://2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(push_urls_from_utf8(c.utf8), c.expected);
  }
}

// Tested on the splitter itself, because a value in the settings file ends at its line break and
// could not carry one.
TEST(PushUrls, LineBreaksSeparateLikeBlanks) {
  EXPECT_EQ(split_push_urls("a://1\r\nb://2\n\nc://3 "), (TextArray{"a://1", "b://2", "c://3"}));
}

}  // namespace
}  // namespace qtf
