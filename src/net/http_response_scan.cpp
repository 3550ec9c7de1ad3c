#include "net/http_response_scan.h"

#include "net/cookie_text.h"
#include "text/text_ops.h"
#include "text/text_search.h"

namespace qtf {

namespace {

constexpr std::string_view kLocationPrefix = "Location: ";

Text status_text_of(std::string_view headers) {
  const int line_end = find(headers, "\r\n", 10);
  if (line_end == -1) return {};
  return mid(headers, 10, line_end - 10);
}

}  // namespace

ResponseHeaderScan scan_response_headers(std::string_view header_text, std::string_view cookies_before) {
  ResponseHeaderScan scan;
  scan.status_text = status_text_of(header_text);
  scan.headers = normalize_set_cookie_spelling(header_text);
  Text cookies(cookies_before);
  for (const Text& line : split(scan.headers, "\r\n")) {
    if (find(line, "Set-Cookie") != -1) {
      cookies += set_cookie_pair(line);
      cookies += "; ";
    }
    if (compare_text(left(line, 10), kLocationPrefix, true) == 0) scan.location = mid(line, 11, text_length(line));
  }
  scan.cookies = left(cookies, text_length(cookies) - 2);
  return scan;
}

}  // namespace qtf
