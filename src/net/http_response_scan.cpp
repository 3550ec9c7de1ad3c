#include "net/http_response_scan.h"

#include "net/cookie_text.h"
#include "net/http_header_block.h"
#include "text/text_ops.h"

namespace qtf {

namespace {

constexpr std::string_view kLocationPrefix = "Location: ";
constexpr std::string_view kLineEnd = "\r\n";
// The status text starts after the protocol version and its blank, "HTTP/1.1 ".
constexpr std::size_t kStatusStart = 9;

// A header line's value, without the blanks and tabs around it; empty without a colon.
std::string_view header_value(std::string_view line) {
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return {};
  const std::string_view value = line.substr(colon + 1);
  const auto first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // For " 120 " first is 1 and the last kept index 3, so 3 + 1 - 1 = 3 characters remain.
  return value.substr(first, value.find_last_not_of(" \t") + 1 - first);
}

Text status_text_of(std::string_view headers) {
  // A block shorter than the offset finds nothing, so substr below cannot throw.
  const auto line_end = headers.find(kLineEnd, kStatusStart);
  if (line_end == std::string_view::npos) return {};
  return Text(headers.substr(kStatusStart, line_end - kStatusStart));
}

}  // namespace

ResponseHeaderScan scan_response_headers(std::string_view header_text) {
  ResponseHeaderScan scan;
  scan.status_text = status_text_of(header_text);
  scan.headers = normalize_set_cookie_spelling(header_text);
  Text cookies;
  for (std::string_view rest = scan.headers; !rest.empty();) {
    const auto line_end = rest.find(kLineEnd);
    const std::string_view line = rest.substr(0, line_end);
    rest = line_end == std::string_view::npos ? std::string_view() : rest.substr(line_end + kLineEnd.size());
    if (line.find("Set-Cookie") != std::string_view::npos) {
      cookies += set_cookie_pair(line);
      cookies += "; ";
    }
    if (line.size() >= kLocationPrefix.size() &&
        compare_text(line.substr(0, kLocationPrefix.size()), kLocationPrefix, true) == 0) {
      scan.location = Text(line.substr(kLocationPrefix.size()));
    }
    if (header_is(line, "Retry-After")) scan.retry_after = Text(header_value(line));
  }
  // Without the final "; ".
  cookies.resize(cookies.size() > 2 ? cookies.size() - 2 : 0);
  scan.cookies = std::move(cookies);
  return scan;
}

}  // namespace qtf
