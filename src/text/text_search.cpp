#include "text/text_search.h"

#include <string.h>

#include <algorithm>

#include "text/text_ops.h"

namespace qtf {
namespace {

constexpr std::size_t npos = std::string_view::npos;
// Up to this many bytes a first-byte scan finds a first match sooner than memmem.
constexpr std::size_t kShortHay = 1024;
// Needles longer than this are always searched by memmem, which stays linear on any input.
constexpr std::size_t kLongNeedle = 64;

bool is_lead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

bool is_upper_ascii(char c) { return c >= 'A' && c <= 'Z'; }

bool has_letter(std::string_view s) {
  for (char c : s) {
    if (is_upper_ascii(c) || (c >= 'a' && c <= 'z')) return true;
  }
  return false;
}

// Case folding works byte by byte and never crosses 0x80, so comparing folded bytes finds
// exactly the case-blind matches at the same character starts.
char fold(char c) { return is_upper_ascii(c) ? static_cast<char>(c + ('a' - 'A')) : c; }

std::string fold_case(std::string_view s) {
  std::string folded(s);
  for (char& c : folded) c = fold(c);
  return folded;
}

// Finds sub where a character starts, the walk beginning at hay[0]. Candidates come from a
// fast byte search; each is then placed on the character grid by looking back only to the
// last point already known to start a character, so a whole scan stays linear.
class CharacterMatcher {
 public:
  // How the candidates are searched: memmem has the fastest long run but a fixed cost per
  // call, which dominates when matches are close together, as in split, or the hay is
  // short, as a piece of a page; there a first-byte scan does better. Long needles always
  // use memmem, which stays linear on any input.
  enum class Hits { first, all };

  // Matches must end at or before limit (<= hay.size()); sub must not be empty. With
  // folded_sub, sub holds no capital letter, is no longer than kLongNeedle, and the hay's
  // bytes are folded as compared.
  CharacterMatcher(std::string_view hay, std::string_view sub, std::size_t limit, Hits hits, bool folded_sub = false)
      : hay_(hay),
        sub_(sub),
        limit_(limit),
        use_memmem_((hits == Hits::first && limit > kShortHay) || sub.size() > kLongNeedle),
        folded_sub_(folded_sub) {}

  // The next match at or after the walk point, or npos. The walk point moves up to it.
  std::size_t next() {
    std::size_t from = walked_;
    while (from <= limit_ && limit_ - from >= sub_.size()) {
      const std::size_t candidate = search(from);
      if (candidate == npos) return npos;
      // A byte below 0x80 always ends a character, so the bytes after the nearest one
      // (or after the walk point) pair up into two-byte characters.
      std::size_t base = candidate;
      while (base > walked_ && is_lead(hay_[base - 1])) --base;
      if ((candidate - base) % 2 == 0) {
        walked_ = candidate;
        // A lone lead byte at the very end stops the walk.
        if (is_lead(hay_[candidate]) && candidate + 1 == hay_.size()) return npos;
        return candidate;
      }
      // The candidate is the second byte of a character; the next one starts right after.
      walked_ = candidate + 1;
      from = walked_;
    }
    return npos;
  }

  // The walk goes on at pos, which the caller knows to start a character.
  void continue_at(std::size_t pos) { walked_ = pos; }
  // The walk goes on one character after pos.
  void step_over(std::size_t pos) { walked_ = pos + (is_lead(hay_[pos]) ? 2 : 1); }

 private:
  std::size_t search(std::size_t from) const {
    if (folded_sub_) return search_folded(from);
    if (!use_memmem_) return hay_.substr(0, limit_).find(sub_, from);
    const void* hit = memmem(hay_.data() + from, limit_ - from, sub_.data(), sub_.size());
    return hit == nullptr ? npos : static_cast<std::size_t>(static_cast<const char*>(hit) - hay_.data());
  }

  // Folds the hay as it goes rather than in a copy: a case-blind search near the top of a
  // large page (its title) stops there. Candidates come from a byte search for the needle's
  // first byte that has no case (as '<' in "<title"), when it has one.
  std::size_t search_folded(std::size_t from) const {
    const std::size_t anchor = sub_.find_first_not_of("abcdefghijklmnopqrstuvwxyz");
    std::size_t at = from;
    while (at <= limit_ && limit_ - at >= sub_.size()) {
      if (anchor != npos) {
        const void* hit = memchr(hay_.data() + at + anchor, sub_[anchor], limit_ - at - sub_.size() + 1);
        if (hit == nullptr) return npos;
        at = static_cast<std::size_t>(static_cast<const char*>(hit) - hay_.data()) - anchor;
      }
      if (std::equal(sub_.begin(), sub_.end(), hay_.begin() + static_cast<std::ptrdiff_t>(at),
                     [](char sub_byte, char hay_byte) { return fold(hay_byte) == sub_byte; })) {
        return at;
      }
      ++at;
    }
    return npos;
  }

  std::string_view hay_;
  std::string_view sub_;
  std::size_t limit_;
  bool use_memmem_;
  bool folded_sub_;
  std::size_t walked_ = 0;  // a character start; no match lies before it
};

// The needle as searched: folded when a case-blind search needs it. The hay is folded as
// the matcher compares it, or, for a long needle, in a copy that memmem searches in linear
// time.
struct SearchInput {
  SearchInput(std::string_view hay_in, std::string_view sub_in, bool ignore_case)
      : hay(hay_in), sub(sub_in), folded(ignore_case && has_letter(sub_in)) {
    if (!folded) return;
    folded_sub = fold_case(sub_in);
    sub = folded_sub;
    if (sub.size() > kLongNeedle) {
      folded_hay = fold_case(hay_in);
      hay = folded_hay;
      folded = false;
    }
  }
  // The views may point into the members, so the members must stay put.
  SearchInput(const SearchInput&) = delete;
  SearchInput& operator=(const SearchInput&) = delete;

  CharacterMatcher matcher(std::size_t limit, CharacterMatcher::Hits hits) const {
    return CharacterMatcher(hay, sub, limit, hits, folded);
  }

  std::string_view hay;
  std::string_view sub;
  bool folded;  // the hay is folded as compared
  std::string folded_sub;
  std::string folded_hay;
};

int to_position(std::size_t index) { return static_cast<int>(index + 1); }

// Whether the walk from s[0] ends on a lone lead byte. Only the tail after the last byte
// below 0x80 matters: its bytes pair up from there.
bool ends_in_lone_lead(std::string_view s) {
  if (s.empty() || !is_lead(s.back())) return false;
  std::size_t base = s.size() - 1;
  while (base > 0 && is_lead(s[base - 1])) --base;
  return (s.size() - 1 - base) % 2 == 0;
}

}  // namespace

int find(std::string_view text, std::string_view sub, std::optional<long long> start,
         bool ignore_case) {
  std::size_t origin = 0;
  if (start && *start > 1) {
    if (*start - 1 >= static_cast<long long>(text.size())) return -1;
    origin = static_cast<std::size_t>(*start - 1);
  }
  const std::string_view window = text.substr(origin);
  if (window.empty()) return -1;
  if (sub.empty()) return 1;
  SearchInput input(window, sub, ignore_case);
  CharacterMatcher matcher = input.matcher(input.hay.size(), CharacterMatcher::Hits::first);
  const std::size_t hit = matcher.next();
  return hit == npos ? -1 : to_position(origin + hit);
}

int find_reverse(std::string_view text, std::string_view sub, std::optional<long long> start,
                 bool ignore_case) {
  std::size_t window = text.size();
  if (start) {
    if (*start <= 1) return -1;
    if (*start - 1 < static_cast<long long>(text.size())) window = static_cast<std::size_t>(*start - 1);
  }
  if (window == 0) return -1;
  if (sub.empty()) return 1;
  // The walk covers the whole text so that the lone-lead rule looks at its real end.
  SearchInput input(text, sub, ignore_case);
  CharacterMatcher matcher = input.matcher(window, CharacterMatcher::Hits::all);
  std::size_t last = npos;
  for (std::size_t hit = matcher.next(); hit != npos; hit = matcher.next()) {
    last = hit;
    matcher.step_over(hit);
  }
  return last == npos ? -1 : to_position(last);
}

std::vector<std::string_view> split_views(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> members;
  if (text.empty()) return members;
  if (separator.empty()) {
    members.push_back(text);
    return members;
  }
  CharacterMatcher matcher(text, separator, text.size(), CharacterMatcher::Hits::all);
  std::size_t piece_start = 0;
  for (std::size_t hit = matcher.next(); hit != npos; hit = matcher.next()) {
    members.push_back(text.substr(piece_start, hit - piece_start));
    piece_start = hit + separator.size();
    matcher.continue_at(piece_start);
  }
  if (piece_start < text.size()) members.push_back(text.substr(piece_start));
  return members;
}

TextArray split(std::string_view text, std::string_view separator) {
  const std::vector<std::string_view> pieces = split_views(text, separator);
  return TextArray(pieces.begin(), pieces.end());
}

Text replace(std::string_view text, std::string_view old, std::string_view replacement,
             bool ignore_case) {
  if (text.empty() || old.empty()) return Text(text);
  SearchInput input(text, old, ignore_case);
  CharacterMatcher matcher = input.matcher(input.hay.size(), CharacterMatcher::Hits::all);
  Text result;
  std::size_t copied = 0;
  for (std::size_t hit = matcher.next(); hit != npos; hit = matcher.next()) {
    result.append(text.substr(copied, hit - copied));
    result.append(replacement);
    copied = hit + old.size();
    matcher.continue_at(copied);
  }
  std::string_view rest = text.substr(copied);
  if (ends_in_lone_lead(rest)) rest.remove_suffix(1);
  result.append(rest);
  return result;
}

Text text_between(std::string_view text, std::string_view left_marker,
                  std::string_view right_marker, long long start, bool ignore_case) {
  const auto unquote = [](std::string_view marker) {
    return marker.find(kQuotePlaceholder) == npos ? Text(marker)
                                                  : replace(marker, kQuotePlaceholder, "\"");
  };
  const Text left_text = unquote(left_marker);
  const Text right_text = unquote(right_marker);

  const int left_at = start > 0 ? find(text, left_text, start, ignore_case)
                                : find(text, left_text, std::nullopt, ignore_case);
  if (left_at == -1) return Text();
  const long long value_at = static_cast<long long>(left_at) + static_cast<long long>(left_text.size());
  const int right_at = find(text, right_text, value_at, ignore_case);
  if (right_at == -1) return Text();
  return mid(text, value_at, right_at - value_at);
}

}  // namespace qtf
