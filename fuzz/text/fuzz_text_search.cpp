// Feeds arbitrary bytes, starts and flags to the character-wise searches and checks what
// must hold for any input: a reported match really occurs there, on a character start,
// inside its window; split and replace keep every byte they do not own.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "text/text_ops.h"
#include "text/text_search.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool is_lead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Whether a walk from origin, one character at a time, stops at pos.
bool is_character_start(const std::string& text, std::size_t origin, std::size_t pos) {
  std::size_t i = origin;
  while (i < pos) i += is_lead(text[i]) ? 2 : 1;
  return i == pos;
}

bool same_bytes(const std::string& text, std::size_t at, const std::string& sub, bool ignore_case) {
  return qtf::compare_text(std::string_view(text).substr(at, sub.size()), sub, ignore_case) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const bool ignore_case = input.ConsumeBool();
  std::optional<long long> start;
  if (input.ConsumeBool()) start = input.ConsumeIntegral<long long>();
  const std::string sub = input.ConsumeRandomLengthString(16);
  const std::string replacement = input.ConsumeRandomLengthString(8);
  const std::string text = input.ConsumeRemainingBytesAsString();
  const long long length = static_cast<long long>(text.size());

  const int found = qtf::find(text, sub, start, ignore_case);
  if (found != -1) {
    const long long first = start ? std::max(*start, 1LL) : 1;
    check(found >= 1 && found <= length);
    if (!sub.empty()) {
      check(found >= first);
      check(found - 1 + static_cast<long long>(sub.size()) <= length);
      check(same_bytes(text, found - 1, sub, ignore_case));
      check(is_character_start(text, first - 1, found - 1));
    }
  }

  const int found_last = qtf::find_reverse(text, sub, start, ignore_case);
  if (found_last != -1) {
    const long long window = start ? std::min(*start - 1, length) : length;
    check(found_last >= 1 && found_last <= window);
    if (!sub.empty()) {
      check(found_last - 1 + static_cast<long long>(sub.size()) <= window);
      check(same_bytes(text, found_last - 1, sub, ignore_case));
      check(is_character_start(text, 0, found_last - 1));
    }
  }

  const qtf::TextArray members = qtf::split(text, sub);
  if (!text.empty() && !sub.empty()) {
    std::string joined;
    for (std::size_t i = 0; i < members.size(); ++i) joined += (i ? sub : "") + members[i];
    check(joined == text || joined + sub == text);
    // Each separator starts a character of the walk that resumed after the previous one.
    std::size_t piece = 0;
    for (const std::string& member : members) {
      const std::size_t separator_at = piece + member.size();
      if (separator_at == text.size()) break;
      check(is_character_start(text, piece, separator_at));
      piece = separator_at + sub.size();
    }
  }

  // Replacing a text by itself changes nothing but a lone lead byte at the end.
  const std::string same = qtf::replace(text, sub, sub);
  check(same == text || (same.size() + 1 == text.size() && text.compare(0, same.size(), same) == 0));
  qtf::replace(text, sub, replacement, ignore_case);

  const std::string between = qtf::text_between(text, sub, replacement, start ? *start : 0, ignore_case);
  check(between.empty() || text.find(between) != std::string::npos);

  const std::string trimmed = qtf::trim(text);
  check(qtf::trim(trimmed) == trimmed);
  check(trimmed.size() <= text.size() && text.find(trimmed) != std::string::npos);
  const std::string without_spaces = qtf::remove_spaces(text);
  check(qtf::remove_spaces(without_spaces) == without_spaces);

  if (start) {
    check(qtf::mid(text, *start, *start).size() <= text.size());
    check(qtf::left(text, *start).size() <= text.size());
    check(qtf::right(text, *start).size() <= text.size());
  }
  return 0;
}
