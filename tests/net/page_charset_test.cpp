#include "net/page_charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/byte_set.h"

namespace qtf {
namespace {

using namespace std::string_literals;

// 你好 in UTF-8 and in code page 936.
const std::string kHelloUtf8 = "\xE4\xBD\xA0\xE5\xA5\xBD";
const std::string kHelloGbk = "\xC4\xE3\xBA\xC3";
// The euro sign at 0x80 and a character outside GB2312: code page 936 only.
const std::string kOnly936 = "\x80\x81\x40";

class PageCharsetTest : public testing::Test {
 protected:
  Text detect(const std::string& body) { return detect_page_charset(bytes_to_text(body), body, matcher_); }

  RegexMatcher matcher_;
};

TEST_F(PageCharsetTest, DecodesDeclaredCharsetToCodePage936) {
  struct Row {
    std::string name, body, expected;
  };
  const std::string padding(1100, ' ');
  const std::vector<Row> rows = {
      {"content type",
       "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>" + kHelloUtf8,
       "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>" + kHelloGbk},
      {"quoted label", "<meta charset=\"UTF-8\">" + kHelloUtf8, "<meta charset=\"UTF-8\">" + kHelloGbk},
      {"upper-case tag", "<META CONTENT=\"text/html; CHARSET=UTF-8\">" + kHelloUtf8,
       "<META CONTENT=\"text/html; CHARSET=UTF-8\">" + kHelloGbk},
      {"other charset", "<meta charset=windows-1252>caf\xE9", "<meta charset=windows-1252>caf\xA8\xA6"},
      // The label ends at the first byte that is no ASCII word character.
      {"label followed by text", "<meta charset=utf-8" + kHelloUtf8, "<meta charset=utf-8" + kHelloGbk},
      {"zero byte inside", "<meta charset=utf-8>" + kHelloUtf8 + "\0!"s + kHelloUtf8,
       "<meta charset=utf-8>" + kHelloGbk + "!" + kHelloGbk},
      {"byte order mark", "\xEF\xBB\xBF<meta charset=utf-8>" + kHelloUtf8, "<meta charset=utf-8>" + kHelloGbk},
      // Left as received, up to the first zero byte.
      {"gb2312", "<meta charset=gb2312>" + kOnly936 + "\0tail"s, "<meta charset=gb2312>" + kOnly936},
      {"gbk", "<meta charset=\"gbk\">" + kOnly936 + "\0tail"s, "<meta charset=\"gbk\">" + kOnly936},
      {"no declaration", "<html>" + kHelloUtf8, "<html>" + kHelloUtf8},
      {"after 1024 bytes", padding + "<meta charset=utf-8>" + kHelloUtf8, padding + "<meta charset=utf-8>" + kHelloUtf8},
      {"charset on the next line", "<meta\ncharset=utf-8>" + kHelloUtf8, "<meta\ncharset=utf-8>" + kHelloUtf8},
      {"unknown label", "<meta charset=no-such-set>" + kHelloUtf8 + "\0tail"s,
       "<meta charset=no-such-set>" + kHelloUtf8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(detect(row.body), row.expected);
  }
}

// Every other spelling of code page 936 is decoded, and must give back the same bytes.
TEST_F(PageCharsetTest, SpellingsOfCodePage936RoundTrip) {
  for (const std::string label : {"GB2312", "GBK", "x-gbk", "CP936", "Windows-936"}) {
    SCOPED_TRACE(label);
    const std::string body = "<meta charset=" + label + ">" + kOnly936 + kHelloGbk;
    EXPECT_EQ(detect(body), body);
  }
}

// A matcher whose engine refuses every pattern.
class BrokenMatcher : public RegexMatcher {
 public:
  bool search(std::string_view, std::string_view, bool, bool, bool, bool) override { return false; }
};

TEST_F(PageCharsetTest, FailedSearchKeepsBody) {
  BrokenMatcher broken;
  const std::string body = "<meta charset=utf-8>" + kHelloUtf8;
  EXPECT_EQ(detect_page_charset(body, body, broken), body);
}

}  // namespace
}  // namespace qtf
