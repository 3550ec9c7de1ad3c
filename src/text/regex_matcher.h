// A regular-expression matcher that keeps its last search: the pattern, the
// matches and the subject they ran over. Defaults: case ignored, multiline,
// global; "." never matches a line feed.
//
//   RegexMatcher m;
//   if (m.search("charset=([-\\w]+)", head)) label = m.sub_match_text(1, 1);
#pragma once

#include <memory>
#include <string_view>

#include "text/text_types.h"

namespace qtf {

class RegexMatcher {
 public:
  RegexMatcher();
  RegexMatcher(const RegexMatcher& other);
  RegexMatcher& operator=(const RegexMatcher& other);
  virtual ~RegexMatcher();

  virtual std::unique_ptr<RegexMatcher> copy() const;
  // True when the pattern ran (also with no match); false when the engine rejected it
  // or gave up on it (too slow, too many matches).
  virtual bool search(std::string_view pattern, std::string_view subject, bool case_sensitive = false,
                      bool multiline = true, bool global = true, bool quote_placeholder = false);
  // The pattern of the last search, placeholders replaced; empty before any search.
  virtual Text get_pattern() const;
  // The subject with the matches of the last search replaced ("$1" stands for group 1);
  // empty when that search failed or the replacement is malformed.
  virtual Text replace_matches(std::string_view replacement) const;
  virtual int match_count() const;
  // Match i (from 1). With want_position, *position receives its 0-based byte offset (-2 when not found).
  virtual Text match_text(int i, int* position = nullptr, bool want_position = false) const;
  // Group j (from 1) of match i (from 1); empty when either does not exist.
  virtual Text sub_match_text(int i, int j, int* position = nullptr, bool want_position = false) const;
  // Number of groups of the first match; 0 when there is no match.
  virtual int sub_match_count() const;

 private:
  struct State;
  std::shared_ptr<State> state_;  // engine, its UTF-16 subject and the matches, shared by copies
  Text subject_;                  // each copy keeps its own subject, as text
};

}  // namespace qtf
