/*
 * Checks how RegexMatcher searches text in code page 936 and what it answers afterwards. A search
 * runs the pattern over the subject and stores the matches; the calls for counts, texts, positions
 * and replacement then read that stored state, so they answer for the latest search. Search
 * returns true even when nothing matches, and false when the pattern is rejected or the work runs
 * away. Matches and groups are numbered from 1, and a number outside the range gives empty text.
 * Positions are byte offsets from 0.
 */
#include "text/regex_matcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qtf {
namespace {

// The optional [^\w] takes a quote if there is one, so that group 1 holds the bare label. In <meta
// charset="UTF-8" /> the lazy .+? takes just the space, [^\w]? takes the quote and group 1 is
// UTF-8.
constexpr const char* kCharsetPattern = "<meta.+?charset=[^\\w]?([-\\w]+)";
constexpr const char* kNiHao = "\xC4\xE3\xBA\xC3";      // 你好
constexpr const char* kPrice = "\xBC\xDB\xB8\xF1";      // 价格
// With quote_placeholder on, a search reads these five bytes as one double quote in the pattern;
// with it off they match only themselves.
constexpr const char* kQuotePlaceholder = "#\xD2\xFD\xBA\xC5";  // #引号

// The dot crosses a carriage return but not a line feed, so a tag broken by \n before charset
// yields no label, while one broken by \r still does.
TEST(RegexMatcherTest, CharsetLabelOfPageHead) {
  struct Case {
    const char* name;
    std::string head;
    std::string label;
  };
  const Case cases[] = {
      {"content type", "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">", "gb2312"},
      {"quoted value", "<meta charset=\"UTF-8\" />", "UTF-8"},
      {"upper-case tag", "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; CHARSET=utf-8\">", "utf-8"},
      {"first of two tags", "<meta charset=big5><meta charset=utf-8>", "big5"},
      {"after two-byte characters", std::string("<title>") + kNiHao + "</title><meta charset='gbk'>", "gbk"},
      {"carriage return inside the tag", "<meta http-equiv=x\r content=\"charset=utf-8\">", "utf-8"},
      {"line feed before charset", "<meta http-equiv=x\ncontent=\"text/html; charset=utf-8\">", ""},
      {"no meta tag", "<html><body>charset=utf-8</body></html>", ""},
      {"empty head", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegexMatcher matcher;
    // Heads without a match pass this too: finding nothing is a successful search, and the group
    // read below then gives empty text.
    ASSERT_TRUE(matcher.search(kCharsetPattern, c.head));
    EXPECT_EQ(matcher.sub_match_text(1, 1), c.label);
  }
}

TEST(RegexMatcherTest, SearchOptions) {
  struct Case {
    const char* name;
    std::string pattern;
    std::string subject;
    bool case_sensitive;
    bool multiline;
    bool global;
    bool quote_placeholder;
    int matches;
  };
  // Some counts need tracing. In "a\nb a\rb a\tb" the dot refuses only the line feed, which leaves
  // 2 matches. On "ab", x* matches emptily before a, before b and at the end, which makes 3; the
  // search has to step on after an empty match or it would never finish. The subject "a\0b" is
  // three bytes long, but only the "a" before the zero byte is searched, so b is not found.
  const Case cases[] = {
      {"defaults ignore case", "abc", "ABC abc", false, true, true, false, 2},
      {"case sensitive", "abc", "ABC abc", true, true, true, false, 1},
      {"multiline anchors at lines", "^b", "a\nb\nb", false, true, true, false, 2},
      {"single line anchors at the start", "^b", "a\nb\nb", false, false, true, false, 0},
      {"global collects all", "a", "aaa", false, true, true, false, 3},
      {"first match only", "a", "aaa", false, true, false, false, 1},
      {"dot skips line feeds only", "a.b", "a\nb a\rb a\tb", false, true, true, false, 2},
      {"empty matches advance", "x*", "ab", false, true, true, false, 3},
      {"placeholder is a quote", std::string("=") + kQuotePlaceholder + "a", "=\"a", false, true, true, true, 1},
      {"placeholder kept literally", std::string("=") + kQuotePlaceholder + "a", "=\"a", false, true, true, false,
       0},
      {"subject ends at a zero byte", "b", std::string("a\0b", 3), false, true, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.search(c.pattern, c.subject, c.case_sensitive, c.multiline, c.global, c.quote_placeholder));
    EXPECT_EQ(matcher.match_count(), c.matches);
  }
}

TEST(RegexMatcherTest, MatchesAndGroups) {
  RegexMatcher matcher;
  const std::string subject = std::string(kPrice) + "12 " + kPrice + "345";
  ASSERT_TRUE(matcher.search(std::string(kPrice) + "(\\d)(\\d+)", subject));
  EXPECT_EQ(matcher.get_pattern(), std::string(kPrice) + "(\\d)(\\d+)");
  EXPECT_EQ(matcher.match_count(), 2);
  // This counts the groups of the pattern, not those of all matches together, which would be 4
  // here.
  EXPECT_EQ(matcher.sub_match_count(), 2);
  EXPECT_EQ(matcher.match_text(1), std::string(kPrice) + "12");
  EXPECT_EQ(matcher.match_text(2), std::string(kPrice) + "345");
  // In the second match the digits are 345: the first group takes exactly one, 3, and the second
  // takes the rest, 45.
  EXPECT_EQ(matcher.sub_match_text(2, 1), "3");
  EXPECT_EQ(matcher.sub_match_text(2, 2), "45");

  // Group 0 counts as missing here; the whole match is read with match_text, not as a group.
  struct Missing {
    const char* name;
    Text text;
  };
  const Missing missing[] = {
      {"match 0", matcher.match_text(0)},
      {"match past the count", matcher.match_text(3)},
      {"group 0", matcher.sub_match_text(1, 0)},
      {"group past the count", matcher.sub_match_text(1, 3)},
      {"group of a missing match", matcher.sub_match_text(3, 1)},
  };
  for (const Missing& m : missing) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(m.text, "");
  }
}

// Only the second alternative takes part in the match. The unused first group still counts and
// keeps its number, so "b" is read as group 2 and group 1 is empty.
TEST(RegexMatcherTest, GroupOutsideTheMatchIsEmpty) {
  RegexMatcher matcher;
  ASSERT_TRUE(matcher.search("(a)|(b)", "b"));
  EXPECT_EQ(matcher.sub_match_count(), 2);
  EXPECT_EQ(matcher.sub_match_text(1, 1), "");
  EXPECT_EQ(matcher.sub_match_text(1, 2), "b");
}

TEST(RegexMatcherTest, NoMatchAndRejectedPattern) {
  RegexMatcher matcher;
  EXPECT_EQ(matcher.get_pattern(), "");
  EXPECT_EQ(matcher.match_count(), 0);

  // The pattern has one group, but without a match the group count is 0 as well.
  ASSERT_TRUE(matcher.search("x(y)", "abc"));
  EXPECT_EQ(matcher.match_count(), 0);
  EXPECT_EQ(matcher.sub_match_count(), 0);
  EXPECT_EQ(matcher.sub_match_text(1, 1), "");

  // This search leaves a match behind, so the checks below show that the rejected pattern clears
  // it.
  ASSERT_TRUE(matcher.search("(b)", "abc"));
  EXPECT_FALSE(matcher.search("(b", "abc"));
  // The pattern is recorded even though it was rejected.
  EXPECT_EQ(matcher.get_pattern(), "(b");
  EXPECT_EQ(matcher.match_count(), 0);
  EXPECT_EQ(matcher.match_text(1), "");
  EXPECT_EQ(matcher.sub_match_text(1, 1), "");
  EXPECT_EQ(matcher.sub_match_count(), 0);
  // After a rejected pattern there is no subject to give back, so the result is empty. A valid
  // search without a match returns its subject unchanged instead.
  EXPECT_EQ(matcher.replace_matches("x"), "");
}

// The first search stores three matches and the second only one. Match 2 must then be empty, not
// an "a" left over from before.
TEST(RegexMatcherTest, NewSearchReplacesMatches) {
  RegexMatcher matcher;
  ASSERT_TRUE(matcher.search("(a)", "a a a"));
  ASSERT_TRUE(matcher.search("(b)c", "bc"));
  EXPECT_EQ(matcher.match_count(), 1);
  EXPECT_EQ(matcher.match_text(1), "bc");
  EXPECT_EQ(matcher.match_text(2), "");
}

// Positions count bytes from 0, unlike the positions of the plain text searches, which start at 1.
// A match or group that does not exist sets the position to -2.
TEST(RegexMatcherTest, BytePositions) {
  struct Case {
    const char* name;
    std::string pattern;
    std::string subject;
    int match;
    int group;  // 0: the match itself
    std::string text;
    int position;
  };
  const std::string chinese_first = std::string(kNiHao) + "abc";
  const Case cases[] = {
      {"match at the start", "ab", "abc", 1, 0, "ab", 0},
      {"ascii only", "c", "abc", 1, 0, "c", 2},
      // The engine counts 你好 as two units; the byte offset is 4.
      {"after two-byte characters", "abc", chinese_first, 1, 0, "abc", 4},
      {"group after two-byte characters", "a(bc)", chinese_first, 1, 1, "bc", 5},
      {"second match", "b", "abab", 2, 0, "b", 3},
      {"match that does not exist", "b", "abab", 3, 0, "", -2},
      {"group that does not exist", "b", "abab", 1, 1, "", -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.search(c.pattern, c.subject));
    // No row expects 99, so a call that forgets to write the position fails the check.
    int position = 99;
    const Text text = c.group == 0 ? matcher.match_text(c.match, &position, true)
                                   : matcher.sub_match_text(c.match, c.group, &position, true);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(position, c.position);
  }
}

// The position is written only when the flag asks for it, and a null pointer is accepted even with
// the flag set.
TEST(RegexMatcherTest, PositionOnlyWhenAsked) {
  RegexMatcher matcher;
  ASSERT_TRUE(matcher.search("b", "ab"));
  int position = 99;
  EXPECT_EQ(matcher.match_text(1, &position, false), "b");
  EXPECT_EQ(position, 99);
  EXPECT_EQ(matcher.match_text(1, nullptr, true), "b");
}

// Replacement takes no options of its own: whether it changes every match or just the first
// follows from the global flag of the search before it. A reference to a group that does not exist
// empties the whole result, including the text outside the matches.
TEST(RegexMatcherTest, ReplaceMatches) {
  struct Case {
    const char* name;
    bool global;
    std::string replacement;
    std::string expected;
  };
  const Case cases[] = {
      {"every match", true, "[$1]", std::string("[1] [2] ") + kNiHao},
      {"first match only", false, "[$1]", std::string("[1] A2 ") + kNiHao},
      {"deleting", true, "", std::string("  ") + kNiHao},
      {"group that does not exist", true, "$7", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegexMatcher matcher;
    // The search ignores case, so A2 is a match too. With "[$1]" the subject becomes "[1] [2] "
    // and the two Chinese characters.
    ASSERT_TRUE(matcher.search("a(\\d)", std::string("a1 A2 ") + kNiHao, false, true, c.global));
    EXPECT_EQ(matcher.replace_matches(c.replacement), c.expected);
  }
  RegexMatcher no_match;
  ASSERT_TRUE(no_match.search("z", kNiHao));
  EXPECT_EQ(no_match.replace_matches("y"), kNiHao);
}

TEST(RegexMatcherTest, CopyKeepsItsMatchesAndSubject) {
  auto original = std::make_unique<RegexMatcher>();
  ASSERT_TRUE(original->search("(\\d+)", std::string(kNiHao) + "42"));
  std::unique_ptr<RegexMatcher> copy = original->copy();
  RegexMatcher assigned;
  assigned = *original;

  // The original first takes on a new search and is then destroyed. A copy that shared its matches
  // would show "x", and one that only pointed at its subject would read freed memory.
  ASSERT_TRUE(original->search("x", "x"));
  original.reset();  // the copies must not depend on the original's subject

  for (const RegexMatcher* m : {static_cast<const RegexMatcher*>(copy.get()), static_cast<const RegexMatcher*>(&assigned)}) {
    EXPECT_EQ(m->match_count(), 1);
    int position = 0;
    EXPECT_EQ(m->sub_match_text(1, 1, &position, true), "42");
    // The offset is 4 because each of the two characters before 42 takes two bytes.
    EXPECT_EQ(position, 4);
    EXPECT_EQ(m->replace_matches("<$1>"), std::string(kNiHao) + "<42>");
  }
}

TEST(RegexMatcherTest, EngineOutlivesItsPatternInTheCache) {
  // Compiled patterns are kept for reuse; pushing this one out must not pull it from under
  // the matcher that still uses it.
  RegexMatcher matcher;
  ASSERT_TRUE(matcher.search("(\\d)", "a1"));
  // Each count makes a different pattern, from x{0} to x{31}. From x{2} on, the subject "x" is too
  // short to match, yet the searches still succeed.
  for (int i = 0; i < 32; ++i) {
    RegexMatcher other;
    ASSERT_TRUE(other.search("x{" + std::to_string(i) + "}", "x"));
  }
  // Replacement needs the compiled pattern again, not just the stored matches, so this call shows
  // that the pattern is still alive.
  EXPECT_EQ(matcher.replace_matches("<$1>"), "a<1>");
  RegexMatcher again;
  ASSERT_TRUE(again.search("(\\d)", "b2"));
  EXPECT_EQ(again.sub_match_text(1, 1), "2");
}

TEST(RegexMatcherTest, RunawaySearchesGiveUp) {
  struct Case {
    const char* name;
    std::string pattern;
    std::string subject;
  };
  // In the first case a run of 64 a's can be split between the two nested repeats in exponentially
  // many ways, and all fail for want of a b. In the second, each of the 2^20 a's makes the
  // lookahead scan to the end of the line, about 2^39 byte steps in all.
  const Case cases[] = {
      {"catastrophic backtracking in one find", "(a+)+b", std::string(64, 'a')},
      // Each find stays cheap, but there is one per byte of a long line.
      {"quadratic global search", "a(?=.*b)", std::string(1 << 20, 'a') + "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegexMatcher matcher;
    EXPECT_FALSE(matcher.search(c.pattern, c.subject));
    // Giving up leaves no partial result: matches found before that point are dropped.
    EXPECT_EQ(matcher.match_count(), 0);
  }
}

}  // namespace
}  // namespace qtf
