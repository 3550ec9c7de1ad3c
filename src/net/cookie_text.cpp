/*
 * Treats cookies as plain text: splits it into pairs, filters them and joins them again. Merging
 * compares names byte for byte, while looking up one cookie ignores case. Both of these also
 * rewrite the texts passed to them, so the caller's own variables change.
 */
#include "net/cookie_text.h"

#include <string>
#include <unordered_set>
#include <utility>

#include "text/byte_class.h"
#include "text/text_ops.h"
#include "text/text_search.h"

namespace qtf {

namespace {

constexpr std::string_view kSetCookie = "Set-Cookie";
constexpr std::string_view kDeletedMark = "=deleted";

// Each member followed by separator, minus the final separator.
Text join(const TextArray& members, std::string_view separator) {
  Text joined;
  for (const Text& member : members) {
    joined += member;
    joined += separator;
  }
  return left(joined, text_length(joined) - text_length(separator));
}

}  // namespace

Text normalize_set_cookie_spelling(std::string_view header_text) {
  return replace(header_text, kSetCookie, kSetCookie, true);
}

// Attributes after the first ";" are cut: "Set-Cookie: a=1; Path=/" gives "a=1".
Text set_cookie_pair(std::string_view header_line) {
  if (find(header_line, ";") != -1) return trim(text_between(header_line, "Set-Cookie:", ";"));
  return trim(replace(header_line, "Set-Cookie:", "", true));
}

Text merge_cookies(Text& older, Text& newer) {
  older = remove_spaces(older);
  newer = remove_spaces(newer);

  TextArray working = split(newer, ";");
  // Names already in the working list; a set keeps the merge linear on long cookie texts.
  std::unordered_set<Text> names;
  for (const Text& member : working) names.insert(cookie_name_of(member));
  for (Text& member : split(older, ";")) {
    // insert reports true only for a name not seen yet, so newer wins over older, and the first of
    // several equal names within older stays.
    if (names.insert(cookie_name_of(member)).second) working.push_back(std::move(member));
  }

  TextArray kept;
  for (Text& member : working) {
    // Dropped only after the merge, so that a deletion first blocks the older pair: older "a=1;
    // b=2" with newer "a=deleted" leaves "b=2".
    if (right(member, kDeletedMark.size()) != kDeletedMark) kept.push_back(std::move(member));
  }
  older = remove_duplicate_pairs(join(kept, "; "), "; ");
  return older;
}

Text cookie_name_of(std::string_view pair) {
  const int equals = find(pair, "=");
  // find counts from 1: for "ab=1" equals is 3 and left takes 2 bytes. Without "=" the whole pair
  // is the name.
  return trim(equals == -1 ? pair : left(pair, equals - 1));
}

bool cookie_has_name(const TextArray& pairs, std::string_view name) {
  for (const Text& pair : pairs) {
    if (cookie_name_of(pair) == name) return true;
  }
  return false;
}

Text remove_duplicate_pairs(std::string_view text, std::string_view separator) {
  std::unordered_set<std::string_view> seen;
  TextArray kept;
  const TextArray members = split(text, separator);
  for (const Text& member : members) {
    // seen holds views into members, so kept gets copies; moving a member out would change bytes
    // that later lookups still compare.
    if (seen.insert(member).second) kept.push_back(member);
  }
  return join(kept, separator);
}

Text without_control_pairs(std::string_view cookie_text) {
  if (!holds_control_byte(cookie_text)) return Text(cookie_text);
  TextArray kept;
  for (Text& pair : split(cookie_text, ";")) {
    if (!holds_control_byte(pair)) kept.push_back(std::move(pair));
  }
  // Joined by ";" alone because each pair still carries the blank that stood before it; trim
  // removes the one left in front when the first pair was dropped.
  return trim(join(kept, ";"));
}

Text cookie_value(Text& cookie_text, std::string_view name, bool value_only) {
  cookie_text = trim(cookie_text);
  if (right(cookie_text, 1) != ";") cookie_text += ';';

  const Text wanted = to_lower(name);
  Text value;
  for (const Text& raw_member : split(cookie_text, ";")) {
    const Text member = trim(raw_member);
    const int equals = find(member, "=");
    // A member without "=" gets an empty key, so it matches only an empty name.
    const Text key = equals == -1 ? Text() : left(member, equals - 1);
    if (to_lower(key) != wanted) continue;
    // The final byte is never a split point: "k=abc=" has the value "abc=".
    const int last_equals = find_reverse(member, "=", text_length(member));
    if (last_equals != -1) value = mid(member, last_equals + 1, text_length(member));
    break;
  }

  // A missing cookie and one with an empty value both give an empty text, not "name=". Otherwise
  // the name is spelled as the caller gave it.
  if (value_only || value.empty()) return value;
  return concat({name, "=", value});
}

}  // namespace qtf
