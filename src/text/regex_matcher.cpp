#include "text/regex_matcher.h"

#include <unicode/uregex.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "text/code_page.h"
#include "text/text_search.h"

namespace qtf {
namespace {

// The engine works in steps of some thousand operations, about 0.1 ms each here. A
// catastrophic pattern gives up within one find; the deadline bounds the many finds of a
// global search, each of which may stay under the step limit.
constexpr int32_t kStepsPerFind = 4000;
constexpr std::chrono::seconds kSearchTimeLimit{2};
constexpr int32_t kBacktrackStackBytes = 8 << 20;
// Match and group bounds kept per search (about 128 MB); a search that needs more fails.
constexpr std::size_t kMaxStoredBounds = std::size_t{1} << 25;
constexpr std::size_t kMaxEngineLength = std::numeric_limits<int32_t>::max();

// Text ends at its first zero byte wherever it crosses into the engine.
std::string_view up_to_zero(std::string_view text) { return text.substr(0, text.find('\0')); }

// 1-based position of the character that holds byte `position` of text. A search started
// on the second byte of a two-byte character would pair up the wrong bytes and miss.
long long character_start(std::string_view text, long long position) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t next = at + (static_cast<unsigned char>(text[at]) >= 0x80 ? 2 : 1);
    if (static_cast<long long>(next) >= position) break;
    at = next;
  }
  return static_cast<long long>(at) + 1;
}

// A case-blind pattern with classes such as [-\w] takes about two milliseconds to compile,
// a hundred times the rest of the charset step. Each thread keeps the last patterns it
// compiled and every search runs on a clone, which shares the compiled form.
class CompiledPatterns {
 public:
  CompiledPatterns() = default;
  CompiledPatterns(const CompiledPatterns&) = delete;
  CompiledPatterns& operator=(const CompiledPatterns&) = delete;
  ~CompiledPatterns() {
    for (Entry& entry : entries_) uregex_close(entry.prototype);
  }

  // A fresh engine for the pattern; null when the engine rejects it.
  URegularExpression* open(const std::u16string& units, uint32_t flags) {
    auto hit = std::find_if(entries_.begin(), entries_.end(),
                            [&](const Entry& entry) { return entry.flags == flags && entry.units == units; });
    if (hit == entries_.end()) {
      UErrorCode status = U_ZERO_ERROR;
      URegularExpression* prototype =
          uregex_open(units.data(), static_cast<int32_t>(units.size()), flags, nullptr, &status);
      if (U_FAILURE(status)) {
        if (prototype != nullptr) uregex_close(prototype);
        return nullptr;
      }
      // Clones keep the compiled form alive on their own, so evicting is always safe.
      if (entries_.size() == kKept) {
        uregex_close(entries_.back().prototype);
        entries_.pop_back();
      }
      entries_.push_back({units, flags, prototype});
      hit = entries_.end() - 1;
    }
    std::rotate(entries_.begin(), hit, hit + 1);  // most recently used first
    UErrorCode status = U_ZERO_ERROR;
    URegularExpression* engine = uregex_clone(entries_.front().prototype, &status);
    if (U_FAILURE(status)) {
      if (engine != nullptr) uregex_close(engine);
      return nullptr;
    }
    return engine;
  }

 private:
  static constexpr std::size_t kKept = 8;
  struct Entry {
    std::u16string units;
    uint32_t flags;
    URegularExpression* prototype;
  };
  std::vector<Entry> entries_;
};

URegularExpression* open_engine(const std::u16string& pattern, uint32_t flags) {
  thread_local CompiledPatterns compiled;
  return compiled.open(pattern, flags);
}

}  // namespace

struct RegexMatcher::State {
  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    if (engine != nullptr) uregex_close(engine);
  }

  // Compiles the pattern and collects the matches over subject; false when the engine
  // rejects the pattern or gives up.
  bool run(bool multiline) {
    const std::u16string units = gbk_to_utf16_units(pattern);
    if (units.size() > kMaxEngineLength || subject.size() > kMaxEngineLength) return false;
    uint32_t flags = UREGEX_UNIX_LINES;  // "." matches everything but a line feed
    if (ignore_case) flags |= UREGEX_CASE_INSENSITIVE;
    if (multiline) flags |= UREGEX_MULTILINE;
    engine = open_engine(units, flags);
    if (engine == nullptr) return false;
    UErrorCode status = U_ZERO_ERROR;
    uregex_setTimeLimit(engine, kStepsPerFind, &status);
    uregex_setStackLimit(engine, kBacktrackStackBytes, &status);
    uregex_setText(engine, subject.data(), static_cast<int32_t>(subject.size()), &status);
    ran = U_SUCCESS(status) && collect_matches();
    if (!ran) bounds.clear();
    return ran;
  }

  int match_count() const { return static_cast<int>(bounds.size() / bounds_per_match()); }

  // Group `group` (0: the whole match) of match `match` (from 1) of the last search, if any;
  // empty when either does not exist or the group took no part. The position is looked up
  // in subject_text with `find` from the match's first unit taken as a byte position (at or
  // before the match, since a unit stands for one or two bytes); -2 when the text is not
  // found there or the match does not exist.
  static Text group_text(const State* state, int match, int group, const Text& subject_text, int* position,
                         bool want_position) {
    Text found;
    int at = -2;
    if (state != nullptr && match >= 1 && match <= state->match_count() && group >= 0 &&
        group <= state->group_count) {
      const std::size_t first = (match - 1) * state->bounds_per_match();
      const int32_t start = state->bounds[first + 2 * group];
      const int32_t end = state->bounds[first + 2 * group + 1];
      if (start >= 0) found = utf16_units_to_gbk(std::u16string_view(state->subject).substr(start, end - start));
      if (want_position) {
        const long long from = character_start(subject_text, state->bounds[first]);
        at = find(subject_text, found, from, state->ignore_case) - 1;
      }
    }
    if (want_position && position != nullptr) *position = at;
    return found;
  }

  Text pattern;
  bool ignore_case = true;
  bool global = true;
  URegularExpression* engine = nullptr;  // null when the pattern was rejected
  bool ran = false;                      // the search went through to its end
  std::u16string subject;                // the engine reads it in place
  int group_count = 0;
  // Per match: start and end unit of the match, then of each group (-1 when it took no part).
  std::vector<int32_t> bounds;

 private:
  std::size_t bounds_per_match() const { return 2 * (static_cast<std::size_t>(group_count) + 1); }

  bool collect_matches() {
    UErrorCode status = U_ZERO_ERROR;
    group_count = uregex_groupCount(engine, &status);
    const auto deadline = std::chrono::steady_clock::now() + kSearchTimeLimit;
    while (U_SUCCESS(status) && uregex_findNext(engine, &status)) {
      if (bounds.size() + bounds_per_match() > kMaxStoredBounds) return false;
      if (std::chrono::steady_clock::now() > deadline) return false;
      for (int group = 0; group <= group_count; ++group) {
        bounds.push_back(uregex_start(engine, group, &status));
        bounds.push_back(uregex_end(engine, group, &status));
      }
      if (!global) break;
    }
    return U_SUCCESS(status);
  }
};

RegexMatcher::RegexMatcher() = default;
RegexMatcher::RegexMatcher(const RegexMatcher& other) = default;
RegexMatcher& RegexMatcher::operator=(const RegexMatcher& other) = default;
RegexMatcher::~RegexMatcher() = default;

std::unique_ptr<RegexMatcher> RegexMatcher::copy() const { return std::make_unique<RegexMatcher>(*this); }

bool RegexMatcher::search(std::string_view pattern, std::string_view subject, bool case_sensitive, bool multiline,
                          bool global, bool quote_placeholder) {
  auto state = std::make_shared<State>();
  state->pattern = Text(up_to_zero(pattern));
  if (quote_placeholder) state->pattern = replace(state->pattern, kQuotePlaceholder, "\"");
  state->ignore_case = !case_sensitive;
  state->global = global;
  state->subject = gbk_to_utf16_units(up_to_zero(subject));
  // The subject as the engine holds it, so that match texts are found in it again.
  subject_ = utf16_units_to_gbk(state->subject);
  state_ = state;
  return state->run(multiline);
}

Text RegexMatcher::get_pattern() const { return state_ ? state_->pattern : Text(); }

Text RegexMatcher::replace_matches(std::string_view replacement) const {
  if (!state_ || !state_->ran) return Text();
  const std::u16string units = gbk_to_utf16_units(up_to_zero(replacement));
  if (units.size() > kMaxEngineLength) return Text();
  const auto replace_in = state_->global ? uregex_replaceAll : uregex_replaceFirst;
  const auto length = static_cast<int32_t>(units.size());
  // A first run measures the result, the second fills it.
  UErrorCode status = U_ZERO_ERROR;
  const int32_t needed = replace_in(state_->engine, units.data(), length, nullptr, 0, &status);
  if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR) return Text();
  std::u16string replaced(static_cast<std::size_t>(needed), u'\0');
  status = U_ZERO_ERROR;
  replace_in(state_->engine, units.data(), length, replaced.data(), needed, &status);
  if (U_FAILURE(status)) return Text();
  return utf16_units_to_gbk(replaced);
}

int RegexMatcher::match_count() const { return state_ ? state_->match_count() : 0; }

Text RegexMatcher::match_text(int i, int* position, bool want_position) const {
  return State::group_text(state_.get(), i, 0, subject_, position, want_position);
}

Text RegexMatcher::sub_match_text(int i, int j, int* position, bool want_position) const {
  // Group 0 is the whole match, which is not a group here.
  return State::group_text(state_.get(), i, j < 1 ? -1 : j, subject_, position, want_position);
}

int RegexMatcher::sub_match_count() const {
  return match_count() > 0 ? state_->group_count : 0;
}

}  // namespace qtf
