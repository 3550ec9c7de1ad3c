// Searches with arbitrary patterns, options and subjects, then every read: no crash, no hang,
// and reads that stay inside what the search found.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/regex_matcher.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// Reads a matcher through its own counts, so it holds for a search that failed or found nothing as
// well.
void read_everything(const qtf::RegexMatcher& matcher, const std::string& replacement, std::size_t subject_size) {
  const int count = matcher.match_count();
  const int groups = matcher.sub_match_count();
  require(count >= 0 && groups >= 0);
  // Runs from 0 to one past the count to try indexes at and beyond the edges: 3 matches give 0 to
  // 4. The limit of 8 bounds the work when there are many matches.
  for (int i = 0; i <= count + 1 && i <= 8; ++i) {
    int position = 0;
    const qtf::Text text = matcher.match_text(i, &position, true);
    require(text.find('\0') == std::string::npos);
    // The only negative position allowed is -2; any other must be an offset inside the subject, so
    // an empty subject leaves -2 alone.
    require(position == -2 || (position >= 0 && static_cast<std::size_t>(position) < subject_size));
    for (int j = 0; j <= groups + 1 && j <= 8; ++j) matcher.sub_match_text(i, j, &position, true);
  }
  require(matcher.replace_matches(replacement).find('\0') == std::string::npos);
  matcher.get_pattern();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // The order of these reads decides which input bytes become which argument; changing it gives
  // saved inputs another meaning.
  const bool case_sensitive = input.ConsumeBool();
  const bool multiline = input.ConsumeBool();
  const bool global = input.ConsumeBool();
  const bool quote_placeholder = input.ConsumeBool();
  const std::string pattern = input.ConsumeRandomLengthString(256);
  const std::string replacement = input.ConsumeRandomLengthString(64);
  const std::string subject = input.ConsumeRemainingBytesAsString();

  qtf::RegexMatcher matcher;
  const bool ran = matcher.search(pattern, subject, case_sensitive, multiline, global, quote_placeholder);
  if (!ran) require(matcher.match_count() == 0);
  if (!global) require(matcher.match_count() <= 1);
  read_everything(matcher, replacement, subject.size());
  // The copy must keep the same bounds as its source.
  read_everything(*matcher.copy(), replacement, subject.size());

  // The charset step's own search over the same bytes.
  qtf::RegexMatcher charset;
  // The result tells that the search ran, not that it matched, so this fixed pattern must give
  // true for every subject.
  require(charset.search("<meta.+?charset=[^\\w]?([-\\w]+)", subject));
  charset.sub_match_text(1, 1);
  return 0;
}
