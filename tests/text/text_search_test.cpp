/*
 * Checks searching, splitting, replacing and extracting in code page 936 text, where a byte from
 * 0x80 up forms one character with the byte after it. A match may start only where a character
 * starts, and positions count bytes from 1, with -1 for not found. Tables fix the expected answers
 * for known edge cases. A slow reference in the namespace walk then repeats four of the operations
 * in the simplest way, and a final test compares both on random bytes. A change of rules therefore
 * has to be made in the tables and in the reference.
 */
#include "text/text_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace qtf {
namespace {

// "\xB0\x61" is one two-byte character whose second byte is "a"; "\xB0\x3B" one whose
// second byte is ";". Matches must never start inside them.
constexpr const char* kCharEndingInA = "\xB0\x61";

// Both directions of search share this row type, but they read start differently: forward it is
// the first position looked at, backward it ends the window.
struct FindCase {
  const char* name;
  std::string text;
  std::string sub;
  // Nullopt means that no start is given and the whole text is searched.
  std::optional<long long> start;
  bool ignore_case;
  int expected;
};

TEST(FindTest, Table) {
  // The result counts from the start of the text even with a start given, so "abab" from 2 gives
  // 3. The walk begins at start itself: from 2, the second byte of B0 61 counts as a plain "a". An
  // empty sub gives 1, not start, provided that start lies within the text. In "\xB0@abc@Abc" the
  // first @ is a second byte, so the match is at 6.
  const FindCase cases[] = {
      {"plain", "a=b=c", "=", std::nullopt, false, 2},
      {"absent", "abc", "x", std::nullopt, false, -1},
      {"empty text", "", "a", std::nullopt, false, -1},
      {"sub longer than text", "ab", "abc", std::nullopt, false, -1},
      {"match at the very end", "abc", "bc", std::nullopt, false, 2},
      {"empty sub", "abc", "", std::nullopt, false, 1},
      {"empty sub with start inside", "abcdef", "", 5, false, 1},
      {"empty sub with start beyond", "abc", "", 4, false, -1},
      {"empty sub in empty text", "", "", std::nullopt, false, -1},
      {"start counts from the text", "abab", "ab", 2, false, 3},
      {"start zero is the whole text", "ab", "a", 0, false, 1},
      {"negative start is the whole text", "ab", "a", -5, false, 1},
      {"start on the match", "xxab", "ab", 3, false, 3},
      {"start past the match", "xxab", "ab", 4, false, -1},
      {"huge start", "abc", "a", 1'000'000'000'000'000'000LL, false, -1},
      {"lowest start", "abc", "c", std::numeric_limits<long long>::min(), false, 3},
      {"not inside a two-byte character", std::string(kCharEndingInA) + "a", "a", std::nullopt, false, 3},
      {"only inside a two-byte character", kCharEndingInA, "a", std::nullopt, false, -1},
      {"after a run of two-byte characters", "\xB0\xB1\xB2\xB3\xB4\x61\x61", "a", std::nullopt, false, 7},
      {"walk starts at the window", kCharEndingInA, "a", 2, false, 2},
      {"two-byte sub", "x\xB0\xA1y\xB0\xA1", "\xB0\xA1", std::nullopt, false, 2},
      {"lone lead byte at the end", "ab\xB0", "\xB0", std::nullopt, false, -1},
      {"lead byte starting a character", "\xB0\xA1", "\xB0", std::nullopt, false, 1},
      {"case differs", "Set-COOKIE", "cookie", std::nullopt, false, -1},
      {"ignore case", "Set-COOKIE", "cookie", std::nullopt, true, 5},
      {"ignore case with start", "Ab aB", "ab", 2, true, 4},
      {"ignore case folds second bytes", "\xB0\x41", "\xB0\x61", std::nullopt, true, 1},
      {"ignore case keeps other bytes", "\xB0\xA1", "\xB1\xA1", std::nullopt, true, -1},
      {"ignore case, a sub of letters only", "xxTiTLE", "title", std::nullopt, true, 3},
      {"ignore case, its caseless byte inside a two-byte character", "\xB0@abc@Abc", "@abc", std::nullopt, true, 6},
      {"ignore case, a sub of over 64 bytes", "x" + std::string(70, 'A'), std::string(70, 'a'), std::nullopt, true, 2},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(find(c.text, c.sub, c.start, c.ignore_case), c.expected);
  }
}

TEST(FindReverseTest, Table) {
  // The window is the first start - 1 bytes, and a match must end inside it. For "a=b=" with start
  // 4 that is "a=b", which gives 2; start 5 takes in the last "=" and gives 4. Overlapping matches
  // count, so "aa" in "aaa" is found at 2.
  const FindCase cases[] = {
      {"last occurrence", "a=b=c", "=", std::nullopt, false, 4},
      {"absent", "abc", "x", std::nullopt, false, -1},
      {"empty text", "", "a", std::nullopt, false, -1},
      {"match ending on the last byte is outside the window", "a=b=", "=", 4, false, 2},
      {"window of start - 1 bytes", "a=b=", "=", 5, false, 4},
      {"start past the end is the whole text", "a=b=", "=", 99, false, 4},
      {"start one leaves nothing", "=", "=", 1, false, -1},
      {"start below one leaves nothing", "=", "=", -3, false, -1},
      {"lowest start", "=", "=", std::numeric_limits<long long>::min(), false, -1},
      {"empty sub", "abc", "", std::nullopt, false, 1},
      {"empty sub, empty window", "abc", "", 1, false, -1},
      {"overlapping occurrences", "aaa", "aa", std::nullopt, false, 2},
      {"not inside a two-byte character", std::string("=") + "\xB0=", "=", std::nullopt, false, 1},
      {"lone lead byte at the end", "\xB0x\xB0", "\xB0", std::nullopt, false, 1},
      {"ignore case", "Domain=a; DOMAIN=b", "domain=", std::nullopt, true, 11},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(find_reverse(c.text, c.sub, c.start, c.ignore_case), c.expected);
  }
}

TEST(SplitTest, Table) {
  struct Case {
    const char* name;
    std::string text;
    std::string separator;
    TextArray expected;
  };
  // A member is cut off at each separator, and what is left at the end is added only if it is not
  // empty. So ";" gives one empty member, "a;b;" gives two members and empty text gives none. In
  // "\xB0;x;y" the first ";" is a second byte and does not separate.
  const Case cases[] = {
      {"plain", "a;b;c", ";", {"a", "b", "c"}},
      {"trailing separator gives no empty member", "a;b;", ";", {"a", "b"}},
      {"leading separator gives an empty member", ";a", ";", {"", "a"}},
      {"adjacent separators give an empty member", "a;;b", ";", {"a", "", "b"}},
      {"empty text", "", ";", {}},
      {"no separator in the text", "abc", ";", {"abc"}},
      {"text is the separator", ";", ";", {""}},
      {"empty separator", "a;b", "", {"a;b"}},
      {"long separator", "xtask-titleAtask-titleB", "task-title", {"x", "A", "B"}},
      {"separator is case-sensitive", "aXbxc", "x", {"aXb", "c"}},
      {"two-byte character is not cut", "\xB0;x;y", ";", {"\xB0;x", "y"}},
      {"lone lead byte stays in the last member", "a;\xB0", ";", {"a", "\xB0"}},
      {"tail shorter than the separator", "a--b-", "--", {"a", "b-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(split(c.text, c.separator), c.expected);
  }
}

TEST(ReplaceTest, Table) {
  struct Case {
    const char* name;
    std::string text;
    std::string old;
    std::string replacement;
    bool ignore_case;
    std::string expected;
  };
  // The search goes from left to right and continues behind each match, so "aaa" with "aa" becomes
  // "ba". A lone lead byte at the end is dropped even when nothing was replaced, while split keeps
  // it in the last member.
  const Case cases[] = {
      {"every occurrence", "a=b=c", "=", ":", false, "a:b:c"},
      {"normalises case", "set-cookie: a\r\nSET-COOKIE: b", "Set-Cookie", "Set-Cookie", true,
       "Set-Cookie: a\r\nSet-Cookie: b"},
      {"case-sensitive by default", "SET-COOKIE", "Set-Cookie", "x", false, "SET-COOKIE"},
      {"empty replacement deletes", "a b c", " ", "", false, "abc"},
      {"occurrences do not overlap", "aaa", "aa", "b", false, "ba"},
      {"replacement is not searched again", "aa", "a", "aa", false, "aaaa"},
      {"empty text", "", "a", "b", false, ""},
      {"empty old", "abc", "", "x", false, "abc"},
      {"not inside a two-byte character", std::string(kCharEndingInA) + "a", "a", "b", false,
       std::string(kCharEndingInA) + "b"},
      {"two-byte characters", "\xC4\xE3\xBA\xC3", "\xBA\xC3", "!", false, "\xC4\xE3!"},
      {"lone lead byte dropped", "ab\xB0", "x", "y", false, "ab"},
      {"lone lead byte dropped behind a match", "xa\xB0", "x", "y", false, "ya"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(replace(c.text, c.old, c.replacement, c.ignore_case), c.expected);
  }
}

TEST(TextBetweenTest, Table) {
  // "#引号" in code page 936.
  const std::string quote_placeholder = "#\xD2\xFD\xBA\xC5";
  struct Case {
    const char* name;
    std::string text;
    std::string left_marker;
    std::string right_marker;
    long long start;
    bool ignore_case;
    std::string expected;
  };
  // The right marker is looked for only behind the end of the left one, so in "a=b=" the markers
  // "=" and "=b" find nothing. In the start case, 2 skips the "<i>" at position 1 and finds the
  // one at 9. An empty result can mean a missing marker or markers back to back.
  const Case cases[] = {
      {"plain", "<a onclick=\"RobTask(17)\">", "RobTask(", ")", 0, false, "17"},
      {"left marker absent", "price 5</b>", "<b>", "</b>", 0, false, ""},
      {"right marker only before the left one", ") RobTask(17", "RobTask(", ")", 0, false, ""},
      {"first left marker wins", "<i>1</i><i>2</i>", "<i>", "</i>", 0, false, "1"},
      {"markers back to back", "<i></i>", "<i>", "</i>", 0, false, ""},
      {"right marker does not overlap the left one", "a=b=", "=", "=b", 0, false, ""},
      {"placeholder stands for a quote", "value=\"12\" x", "value=" + quote_placeholder,
       quote_placeholder, 0, false, "12"},
      {"placeholder and a real quote agree", "value=\"12\" x", "value=\"", "\"", 0, false, "12"},
      {"start skips earlier markers", "<i>1</i><i>2</i>", "<i>", "</i>", 2, false, "2"},
      {"ignore case", "<B>x</b>", "<b>", "</B>", 0, true, "x"},
      {"two-byte text inside", "\xC8\xCE\xCE\xF1[\xBD\xF0\xB6\xEE]", "[", "]", 0, false, "\xBD\xF0\xB6\xEE"},
      {"empty text", "", "<", ">", 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_between(c.text, c.left_marker, c.right_marker, c.start, c.ignore_case), c.expected);
  }
}

// A plain walk, one character at a time, comparing at every point. The fast search must give
// the same answers on any bytes.
namespace walk {

// The cast matters where char is signed: such a byte would be negative and never reach 0x80.
bool is_lead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Adding 32 turns an ASCII capital into its small letter. No heed is paid to character boundaries,
// so second bytes fold too, as the find table expects: B0 41 equals B0 61.
char fold(char c, bool ignore_case) {
  return ignore_case && c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool matches_at(const std::string& text, std::size_t at, const std::string& sub, bool ignore_case) {
  // This check keeps text[at + k] in range in the loop below.
  if (at + sub.size() > text.size()) return false;
  for (std::size_t k = 0; k < sub.size(); ++k) {
    if (fold(text[at + k], ignore_case) != fold(sub[k], ignore_case)) return false;
  }
  return true;
}

// Calls visit(i) at each character start from `from`, until it returns false.
template <typename Visit>
void each_character(const std::string& text, std::size_t from, Visit visit) {
  for (std::size_t i = from; i < text.size();) {
    // A lead byte without a second byte is no character, so it is never visited and ends the walk.
    if (is_lead(text[i]) && i + 1 == text.size()) return;  // lone lead byte
    const std::size_t next = visit(i);
    // The visitor returns the index to go on from. Since that lies beyond i, 0 is free to mean
    // stop.
    if (next == 0) return;
    i = next;
  }
}

// A lead byte must have a byte after it; callers rule out the lone one first, or their index would
// run past the end.
std::size_t width(const std::string& text, std::size_t i) { return is_lead(text[i]) ? 2 : 1; }

int find(const std::string& text, const std::string& sub, std::optional<long long> start, bool ic) {
  // A missing start and one below 1 both mean the first byte.
  const long long first = start ? std::max(*start, 1LL) : 1;
  // This comes before the test for an empty sub, so that an empty sub in empty text, or with a
  // start beyond the end, gives -1 and not 1.
  if (first > static_cast<long long>(text.size())) return -1;
  if (sub.empty()) return 1;
  int found = -1;
  each_character(text, static_cast<std::size_t>(first - 1), [&](std::size_t i) -> std::size_t {
    if (matches_at(text, i, sub, ic)) {
      // Indexes count from 0 and positions from 1, hence the added 1.
      found = static_cast<int>(i + 1);
      return 0;
    }
    return i + width(text, i);
  });
  return found;
}

int find_reverse(const std::string& text, const std::string& sub, std::optional<long long> start,
                 bool ic) {
  long long window = static_cast<long long>(text.size());
  if (start) window = std::min(window, std::max(*start - 1, 0LL));
  // As in the forward search, an empty window takes precedence over an empty sub.
  if (window == 0) return -1;
  if (sub.empty()) return 1;
  int found = -1;
  // The walk covers the whole text without stopping, and each later match overwrites the earlier
  // one, so the last one inside the window remains.
  each_character(text, 0, [&](std::size_t i) -> std::size_t {
    if (static_cast<long long>(i + sub.size()) <= window && matches_at(text, i, sub, ic)) {
      found = static_cast<int>(i + 1);
    }
    return i + width(text, i);
  });
  return found;
}

TextArray split(const std::string& text, const std::string& separator) {
  // Empty text is tested first and gives no members, even when the separator is empty too.
  if (text.empty()) return {};
  if (separator.empty()) return {text};
  TextArray members;
  std::size_t piece = 0;
  std::size_t i = 0;
  // A rest shorter than the separator cannot match. The subtraction cannot wrap, because the break
  // below stops i from stepping over a lone lead byte past the end.
  while (text.size() - i >= separator.size()) {
    if (is_lead(text[i]) && i + 1 == text.size()) break;
    if (matches_at(text, i, separator, false)) {
      members.push_back(text.substr(piece, i - piece));
      i += separator.size();
      piece = i;
    } else {
      i += width(text, i);
    }
  }
  // The test keeps a trailing separator from adding an empty member.
  if (piece < text.size()) members.push_back(text.substr(piece));
  return members;
}

std::string replace(const std::string& text, const std::string& old, const std::string& replacement,
                    bool ic) {
  // With nothing to look for the text comes back whole, including a lone lead byte that the loop
  // below would leave out.
  if (text.empty() || old.empty()) return text;
  std::string result;
  std::size_t i = 0;
  while (i < text.size()) {
    if (is_lead(text[i]) && i + 1 == text.size()) break;  // lone lead byte left out
    if (matches_at(text, i, old, ic)) {
      result += replacement;
      // Going on behind the match keeps matches from overlapping. The replacement goes only into
      // the result, so it is never searched.
      i += old.size();
    } else {
      result += text.substr(i, width(text, i));
      i += width(text, i);
    }
  }
  return result;
}

}  // namespace walk

TEST(CharacterWalkTest, FastSearchAgreesWithAPlainWalkOnRandomBytes) {
  // Few distinct bytes, so matches, lead bytes and letters in both cases collide often.
  const std::string alphabet = "aA;\xB0\xA1\x61";
  // The fixed seed repeats the same random sequence on each run, so a failure can be reproduced
  // with the same standard library.
  std::mt19937 random(20240611);
  const auto random_text = [&](std::size_t max_length) {
    // Length 0 is possible, so empty texts and empty subs are covered as well.
    std::string s(std::uniform_int_distribution<std::size_t>(0, max_length)(random), ' ');
    for (char& c : s) c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    return s;
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string text = random_text(14);
    const std::string sub = random_text(3);
    const bool ic = random() % 2 == 0;
    std::optional<long long> start;
    // About a third of the rounds have no start. The others range from -1 to 16, which is below
    // the first position and beyond the longest text of 14 bytes.
    if (random() % 3 != 0) start = std::uniform_int_distribution<long long>(-1, 16)(random);
    SCOPED_TRACE(testing::Message() << "text=" << testing::PrintToString(text)
                                    << " sub=" << testing::PrintToString(sub)
                                    << " start=" << (start ? std::to_string(*start) : "none") << " ic=" << ic);
    // The plain names are the functions under test and walk:: is the reference. The first
    // difference ends the test, with the inputs of that round in the trace above.
    ASSERT_EQ(find(text, sub, start, ic), walk::find(text, sub, start, ic));
    ASSERT_EQ(find_reverse(text, sub, start, ic), walk::find_reverse(text, sub, start, ic));
    ASSERT_EQ(split(text, sub), walk::split(text, sub));
    // Neither "<" nor ">" is in the alphabet, so replaced places cannot be mistaken for copied
    // text.
    ASSERT_EQ(replace(text, sub, "<>", ic), walk::replace(text, sub, "<>", ic));
  }
}

}  // namespace
}  // namespace qtf
