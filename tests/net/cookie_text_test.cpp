#include "net/cookie_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qtf {
namespace {

// The full-width blank of code page 936.
const std::string kWideBlank = "\xA1\xA1";

TEST(SetCookieSpelling, EveryCaseBecomesOneSpelling) {
  struct Row {
    std::string header, expected;
  };
  const std::vector<Row> rows = {
      {"HTTP/1.1 200 OK\r\nset-cookie: a=1\r\nSET-COOKIE: b=2\r\n",
       "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\n"},
      {"X-Note: see sEt-CoOkIe", "X-Note: see Set-Cookie"},
      {"Set-Cookie: a=1", "Set-Cookie: a=1"},
      // The 'S' is the second byte of a two-byte character, not the start of a match.
      {"\x81Set-cookie", "\x81Set-cookie"},
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.header);
    EXPECT_EQ(normalize_set_cookie_spelling(row.header), row.expected);
  }
}

TEST(SetCookiePair, OnePairPerLine) {
  struct Row {
    std::string line, pair;
  };
  const std::vector<Row> rows = {
      {"Set-Cookie: a=1; path=/", "a=1"},
      {"Set-Cookie: a=1", "a=1"},
      {"Set-Cookie: ;path=/", ""},
      {"Set-Cookie: sid=x=y; HttpOnly", "sid=x=y"},
      {"Set-Cookie:" + kWideBlank + "a=1 ;", "a=1"},
      // Without ";" every "Set-Cookie:" goes, in any case; the rest is the pair.
      {"set-cookie: a=1", "a=1"},
      {"X-Set-Cookie-Note a=1 ", "X-Set-Cookie-Note a=1"},
      // With ";" only the text after "Set-Cookie:" counts.
      {"X-Set-Cookie-Note: a=1; b", ""},
      // A tab is no blank.
      {"Set-Cookie:\ta=1", "\ta=1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(set_cookie_pair(row.line), row.pair);
  }
}

TEST(MergeCookies, NewerFirstThenOlderItDoesNotName) {
  struct Row {
    std::string older, newer, merged, newer_after;
  };
  const std::vector<Row> rows = {
      {"a=1; b=2", "b=3; c=4", "b=3; c=4; a=1", "b=3;c=4"},
      {"a=1; b=2", "b=deleted", "a=1", "b=deleted"},
      {"a = 1 ;b=2", "", "a=1; b=2", ""},
      {"", "", "", ""},
      {"a=1; a=2", "", "a=1", ""},
      {"", "a=1; a=2", "a=1; a=2", "a=1;a=2"},
      {"a=1", "b=2; b=2", "b=2; a=1", "b=2;b=2"},
      {"a=1;", "", "a=1", ""},
      // Blanks go everywhere, inside values too, full-width ones included.
      {"a" + kWideBlank + "=x y", "", "a=xy", ""},
      {"", "c = d" + kWideBlank, "c=d", "c=d"},
      // Names compare case-sensitively.
      {"SID=1", "sid=2", "sid=2; SID=1", "sid=2"},
      // A deletion drops the older value as well; a later newer pair survives.
      {"a=1", "a=deleted; a=2", "a=2", "a=deleted;a=2"},
      // Only the exact last eight bytes "=deleted" mark a deletion.
      {"a=1", "b=Deleted; c=x=deleted; d=deleted!", "b=Deleted; d=deleted!; a=1", "b=Deleted;c=x=deleted;d=deleted!"},
      // An empty member survives unless the working list already has the empty name.
      {"a=1;;b=2", "", "a=1; ; b=2", ""},
      {"a=1;;b=2", "=x", "=x; a=1; b=2", "=x"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("older '" + row.older + "', newer '" + row.newer + "'");
    Text older = row.older;
    Text newer = row.newer;
    const Text returned = merge_cookies(older, newer);
    EXPECT_EQ(older, row.merged);
    EXPECT_EQ(returned, row.merged);
    EXPECT_EQ(newer, row.newer_after);
  }
}

TEST(CookieName, TextBeforeFirstEqualsTrimmed) {
  struct Row {
    std::string pair, name;
  };
  const std::vector<Row> rows = {
      {"a=1", "a"}, {" a =1", "a"}, {"abc", "abc"}, {"=x", ""}, {"a==b", "a"}, {kWideBlank + "a" + kWideBlank + "=1", "a"}, {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pair);
    EXPECT_EQ(cookie_name_of(row.pair), row.name);
  }

  const TextArray pairs = {"a=1", " b =2", "c"};
  EXPECT_TRUE(cookie_has_name(pairs, "b"));
  EXPECT_TRUE(cookie_has_name(pairs, "c"));
  EXPECT_FALSE(cookie_has_name(pairs, "B"));
  EXPECT_FALSE(cookie_has_name(pairs, "a=1"));
  EXPECT_FALSE(cookie_has_name({}, ""));
}

TEST(RemoveDuplicatePairs, KeepsFirstOfEachMember) {
  struct Row {
    std::string text, separator, expected;
  };
  const std::vector<Row> rows = {
      {"a; b; a", "; ", "a; b"},
      {"a;b;a;b", ";", "a;b"},
      {"a=1; a=2", "; ", "a=1; a=2"},
      {"a; a; ", "; ", "a"},
      {"; a; ", "; ", "; a"},
      {"", "; ", ""},
      {"a; a", "", "a; a"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("'" + row.text + "' at '" + row.separator + "'");
    EXPECT_EQ(remove_duplicate_pairs(row.text, row.separator), row.expected);
  }
}

// Pairs that could break a header line go; the others keep their bytes, GBK included.
TEST(WithoutControlPairs, DropsPairsHoldingControlBytes) {
  struct Row {
    std::string name, cookie_text, expected;
  };
  const std::vector<Row> rows = {
      {"ordinary text unchanged, blanks and all", " a=1;b = 2; ", " a=1;b = 2; "},
      {"code page 936 bytes are no control bytes", "n=\xC4\xE3\xBA\xC3", "n=\xC4\xE3\xBA\xC3"},
      {"CR LF in the middle", "a=1; b=2\r\nX-Evil: 1; c=3", "a=1; c=3"},
      {"first pair dropped, no blank left in front", "a=\r1; b=2", "b=2"},
      {"tab, delete and a bare line feed", "t=\t; d=\x7f; l=\n; k=1", "k=1"},
      {"nothing left", "a=\x01", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(without_control_pairs(row.cookie_text), row.expected);
  }
}

TEST(CookieValue, LooksUpNameIgnoringCase) {
  struct Row {
    std::string cookie_text, name;
    bool value_only;
    std::string expected, text_after;
  };
  const std::vector<Row> rows = {
      {"sid=x", "SID", false, "SID=x", "sid=x;"},
      {"sid=x", "SID", true, "x", "sid=x;"},
      {" a=1; k=a=b ", "k", true, "b", "a=1; k=a=b;"},
      {"k=abc=", "k", true, "abc=", "k=abc=;"},
      {"k=", "k", false, "", "k=;"},
      {"k =v", "k", false, "", "k =v;"},
      {"", "k", false, "", ";"},
      {"a=1;", "a", false, "a=1", "a=1;"},
      {"k=1; K=2", "K", true, "1", "k=1; K=2;"},
      {"a=1; b=2", "c", false, "", "a=1; b=2;"},
      {kWideBlank + "a=1;b=2 " + kWideBlank, "b", true, "2", "a=1;b=2;"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("'" + row.cookie_text + "' for " + row.name);
    Text cookie_text = row.cookie_text;
    EXPECT_EQ(cookie_value(cookie_text, row.name, row.value_only), row.expected);
    EXPECT_EQ(cookie_text, row.text_after);
  }
}

}  // namespace
}  // namespace qtf
