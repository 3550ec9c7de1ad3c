#include "net/http_response_scan.h"

#include "net/cookie_text.h"
#include "text/text_ops.h"

namespace qtf {

namespace {

constexpr std::string_view kLocationPrefix = "Location: ";
constexpr std::string_view kLineEnd = "\r\n";
// The status text starts after the protocol version and its blank, "HTTP/1.1 ".
constexpr std::size_t kStatusStart = 9;

Text status_text_of(std::string_view headers) {
  const auto line_end = headers.find(kLineEnd, kStatusStart);
  if (line_end == std::string_view::npos) return {};
  return Text(headers.substr(kStatusStart, line_end - kStatusStart));
}

}  // namespace

ResponseHeaderScan scan_response_headers(std::string_view header_text, std::string_view cookies_before) {
  ResponseHeaderScan scan;
  scan.status_text = status_text_of(header_text);
  scan.headers = normalize_set_cookie_spelling(header_text);
  Text cookies(cookies_before);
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
  }
  // Without the final "; ".
  cookies.resize(cookies.size() > 2 ? cookies.size() - 2 : 0);
  scan.cookies = std::move(cookies);
  return scan;
}

}  // namespace qtf
