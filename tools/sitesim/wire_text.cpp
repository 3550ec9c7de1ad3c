/*
 * Cuts raw request bytes into the parts the simulator works with: where the head ends and how long
 * the body is, the header lines and their values, and the decoded fields of a query or form. The
 * functions keep no state, and absent headers or fields come back as empty strings.
 */
#include "wire_text.h"

#include "text/url_codec.h"

namespace qtf::sim {
namespace {

// A length beyond this is treated as malformed, so the sum of positions cannot overflow.
constexpr std::size_t kMaxBodyBytes = std::size_t{1} << 30;

// Folds ASCII letters only, whatever the locale; other bytes pass unchanged.
char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// Returns at least one line: an empty block gives one empty string, and a block ending in CRLF
// gives an empty last line. request_extent() relies on this when it erases the first.
std::vector<std::string> split_lines(std::string_view block) {
  std::vector<std::string> lines;
  for (;;) {
    const std::size_t end = block.find("\r\n");
    lines.emplace_back(block.substr(0, end));
    if (end == std::string_view::npos) return lines;
    block.remove_prefix(end + 2);
  }
}

std::string header_value(const std::vector<std::string>& header_lines, std::string_view name) {
  for (const std::string& line : header_lines) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    if (equals_ignoring_case(trim_blanks(std::string_view(line).substr(0, colon)), name)) {
      return std::string(trim_blanks(std::string_view(line).substr(colon + 1)));
    }
  }
  return {};
}

std::string form_decode(std::string_view encoded) {
  // What a client sends is read as best it can: a broken escape stays as it came.
  return *percent_decode(encoded, {.bad_escape = BadEscape::kKept, .plus_is_blank = true});
}

// Splits before decoding, so an escaped "&" or "=" stays inside its value: "user=a%26b&x=1" gives
// "a&b" for user. The first match wins, and a name without "=" has an empty value.
std::string form_field(std::string_view form, std::string_view name) {
  while (!form.empty()) {
    const std::size_t amp = form.find('&');
    const std::string_view pair = form.substr(0, amp);
    const std::size_t eq = pair.find('=');
    if (form_decode(pair.substr(0, eq)) == name) {
      return eq == std::string_view::npos ? std::string() : form_decode(pair.substr(eq + 1));
    }
    if (amp == std::string_view::npos) break;
    form.remove_prefix(amp + 1);
  }
  return {};
}

// nullopt means the empty line has not arrived yet and more bytes are needed. head_size leaves out
// the four bytes of that CRLF pair, so the body starts at head_size + 4.
std::optional<RequestExtent> request_extent(std::string_view buffer) {
  const std::size_t head_end = buffer.find("\r\n\r\n");
  if (head_end == std::string_view::npos) return std::nullopt;
  RequestExtent extent{.head_size = head_end};
  std::vector<std::string> header_lines = split_lines(buffer.substr(0, head_end));
  // Its target may hold a colon, which header_value() would take for the end of a header name.
  header_lines.erase(header_lines.begin());  // the request line
  // No Content-Length means no turn of the loop and a body of 0. "120" builds up as 1, 12, 120;
  // "12a" stops at the letter with length_valid false and body_size left at 12, so check
  // length_valid first.
  for (const char c : header_value(header_lines, "Content-Length")) {
    if (c < '0' || c > '9' || extent.body_size > kMaxBodyBytes) {
      extent.length_valid = false;
      return extent;
    }
    extent.body_size = extent.body_size * 10 + static_cast<std::size_t>(c - '0');
  }
  return extent;
}

}  // namespace qtf::sim
