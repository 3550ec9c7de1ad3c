#include "login_pipe/login_protocol.h"

#include <algorithm>
#include <array>

#include "login_pipe/browser_cookies.h"
#include "text/byte_class.h"
#include "text/url_codec.h"

namespace qtf {
namespace {

// before "word" after, appended piece by piece: GCC 12 at -O3 warns of an overlap in a
// literal plus a temporary string.
std::string quoted_in(std::string_view before, std::string_view word, std::string_view after) {
  std::string text(before);
  text += '"';
  text += word;
  text += '"';
  text += after;
  return text;
}

struct KindName {
  LoginMessageKind kind;
  std::string_view word;
  std::size_t fields;
};

constexpr std::array<KindName, 7> kKinds = {{
    {LoginMessageKind::kOpen, "open", 2},
    {LoginMessageKind::kSucceeded, "succeeded", 1},
    {LoginMessageKind::kFailed, "failed", 0},
    {LoginMessageKind::kCaptured, "captured", 2},
    {LoginMessageKind::kClosed, "closed", 2},
    {LoginMessageKind::kRecall, "recall", 1},
    {LoginMessageKind::kKept, "kept", 2},
}};

// A field keeps every byte but blanks, control bytes and the escape's own "%".
constexpr ByteClass kFieldBytes = ~(kControlBytes | ByteClass(" %"));
// The writer escapes with two upper-case digits: any other escape means a broken line.
constexpr PercentDecoding kFieldDecoding{.bad_escape = BadEscape::kRefused, .lower_case_digits = false};

// Cookies go into a request's header: short, and no byte that would end or split it.
std::string cookie_error(const Text& cookies) {
  // The limit includes a terminator, so 2999 bytes is the longest text accepted, the same as a
  // cookie query can return.
  if (cookies.size() >= kCookieQueryLimit) return "cookie text of " + std::to_string(cookies.size()) + " bytes";
  if (holds_control_byte(cookies)) return "control byte in the cookie text";
  return {};
}

DecodedMessage decode(std::string_view line, std::initializer_list<LoginMessageKind> accepted) {
  const std::size_t space = line.find(' ');
  const std::string_view word = line.substr(0, space);
  const auto kind = std::find_if(kKinds.begin(), kKinds.end(), [&](const KindName& k) { return k.word == word; });
  if (kind == kKinds.end() || std::find(accepted.begin(), accepted.end(), kind->kind) == accepted.end())
    return {std::nullopt, quoted_in("unexpected message ", word.substr(0, 40), "")};
  LoginMessage message{kind->kind, {}};
  if (space != std::string_view::npos) {
    std::string_view rest = line.substr(space + 1);
    for (;;) {
      const std::size_t next = rest.find(' ');
      std::optional<Text> field = percent_decode(rest.substr(0, next), kFieldDecoding);
      if (!field) return {std::nullopt, quoted_in("bad escape in ", word, "")};
      message.fields.push_back(std::move(*field));
      if (next == std::string_view::npos) break;
      rest = rest.substr(next + 1);
    }
  }
  if (message.fields.size() != kind->fields)
    return {std::nullopt, quoted_in("", word,
                                    " with " + std::to_string(message.fields.size()) + " fields, not " +
                                        std::to_string(kind->fields))};
  if (message.kind == LoginMessageKind::kOpen || message.kind == LoginMessageKind::kRecall) {
    if (holds_control_byte(message.fields[0])) return {std::nullopt, "control byte in the site address"};
  }
  if (message.kind == LoginMessageKind::kOpen) {
    if (std::string error = cookie_error(message.fields[1]); !error.empty()) return {std::nullopt, error};
  }
  if (message.kind == LoginMessageKind::kCaptured || message.kind == LoginMessageKind::kClosed ||
      message.kind == LoginMessageKind::kKept) {
    for (const Text& cookies_or_names : message.fields)
      if (std::string error = cookie_error(cookies_or_names); !error.empty()) return {std::nullopt, error};
  }
  return {std::move(message), {}};
}

}  // namespace

std::string encode_login_message(const LoginMessage& message) {
  const auto kind =
      std::find_if(kKinds.begin(), kKinds.end(), [&](const KindName& k) { return k.kind == message.kind; });
  std::string line(kind->word);
  for (const Text& field : message.fields) {
    line += ' ';
    // "a=1; b=2" goes out as "a=1;%20b=2", and a "%" becomes "%25", so decoding gives back the
    // same bytes.
    line += percent_escape(field, kFieldBytes);
  }
  line += '\n';
  return line;
}

DecodedMessage decode_program_message(std::string_view line) {
  return decode(line, {LoginMessageKind::kOpen, LoginMessageKind::kRecall, LoginMessageKind::kSucceeded,
                       LoginMessageKind::kFailed});
}

DecodedMessage decode_login_window_message(std::string_view line) {
  return decode(line, {LoginMessageKind::kCaptured, LoginMessageKind::kClosed, LoginMessageKind::kKept});
}

// partial_ and dropping_ last between calls, so a line may arrive in pieces: "fai" and then
// "led\n" give one line, "failed". One call may also return several lines, or none.
std::vector<std::string> LineReader::take(std::string_view bytes, std::vector<std::string>& errors) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    if (!dropping_) {
      partial_.append(piece);
      // Tested on each piece and not at the newline, so a line without an end cannot grow partial_
      // on and on. A line of exactly limit_ bytes passes; a longer one is reported once, as the
      // rest of it is skipped.
      if (partial_.size() > limit_) {
        errors.push_back("line over " + std::to_string(limit_) + " bytes dropped");
        partial_.clear();
        dropping_ = true;
      }
    }
    if (end == std::string_view::npos) break;
    if (!dropping_) lines.push_back(std::move(partial_));
    // Clearing also gives the moved-from string a known state before the next append.
    partial_.clear();
    // The newline ends a dropped line as well, so the one after it is read normally.
    dropping_ = false;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace qtf
