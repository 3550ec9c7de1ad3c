/*
 * Completes the caller's request headers as one text, then cuts that text into the lines to send.
 * start_http_request runs the two steps in this order, so defaults and cookies pass the same
 * checks as the caller's lines. The name helpers also serve the response side, where
 * on_header_line looks for Content-Encoding.
 */
#include "net/http_header_block.h"

#include "net/cookie_text.h"
#include "text/text_ops.h"
#include "text/text_search.h"

namespace qtf {

namespace {

struct DefaultHeader {
  std::string_view probe;
  bool probe_ignores_case;
  std::string_view line;
};

// Table order is the order on the wire. The colon in a probe keeps "Accept: " from matching
// "Accept-Language: zh-cn".
constexpr DefaultHeader kDefaultHeaders[] = {
    {"User-Agent: ", true, "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)"},
    {"Accept: ", true, "Accept: text/html, application/xhtml+xml, */*"},
    {"Accept-Encoding: ", true, "Accept-Encoding: gzip, deflate"},
    {"Accept-Language: ", true, "Accept-Language: zh-cn"},
    {"Content-Type:", false, "Content-Type: application/x-www-form-urlencoded"},
    {"Cache-Control: ", true, "Cache-Control: no-cache"},
};

constexpr std::string_view kCookieProbe = "Cookie: ";

}  // namespace

Text build_header_block(std::string_view request_headers, const Text* cookie_text) {
  // Lines are appended directly, so a block that is not empty must already end in CR LF.
  Text block(request_headers);
  for (const DefaultHeader& header : kDefaultHeaders) {
    if (find(block, header.probe, std::nullopt, header.probe_ignores_case) == -1) {
      block += header.line;
      block += "\r\n";
    }
  }
  if (cookie_text == nullptr || find(block, kCookieProbe, std::nullopt, true) != -1) return block;
  // Filtered before the empty test: when no pair is left, no bare Cookie line goes out.
  const Text cookies = without_control_pairs(*cookie_text);
  if (!cookies.empty()) {
    block += kCookieProbe;
    block += cookies;
    block += "\r\n";
  }
  return block;
}

std::string_view header_name(std::string_view line) {
  // Without a colon the whole line counts as the name, hence the separate colon check in
  // request_header_lines.
  std::string_view name = line.substr(0, line.find(':'));
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  return name;
}

bool header_is(std::string_view line, std::string_view name) {
  return compare_text(header_name(line), name, true) == 0;
}

std::optional<std::vector<Text>> request_header_lines(std::string_view block) {
  std::vector<Text> lines;
  for (Text& line : split(block, "\r\n")) {
    if (line.empty()) continue;
    // After the split, a CR or LF still in a line is a lone one; a single bad line refuses the
    // whole block.
    if (line.find_first_of("\r\n") != Text::npos || line.find(':') == Text::npos || header_name(line).empty()) {
      return std::nullopt;
    }
    bool replaced = false;
    for (Text& earlier : lines) {
      // "Accept: a", "Referer: r", "accept: b" become "accept: b", "Referer: r". Names in lines
      // thus stay unique, and the first match is the only one.
      if (header_is(earlier, header_name(line))) {
        earlier = std::move(line);
        replaced = true;
        break;
      }
    }
    if (!replaced) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace qtf
