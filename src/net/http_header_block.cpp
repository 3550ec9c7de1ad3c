#include "net/http_header_block.h"

#include <iterator>

#include "net/cookie_text.h"
#include "text/text_ops.h"

namespace qtf {

namespace {

constexpr std::string_view kDefaultHeaderLines[] = {
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)",
    "Accept: text/html, application/xhtml+xml, */*",
    "Accept-Encoding: gzip, deflate",
    "Accept-Language: zh-cn",
    "Content-Type: application/x-www-form-urlencoded",
    "Cache-Control: no-cache",
};

std::string_view header_name(std::string_view line) {
  // Without a colon the whole line counts as the name, hence the separate colon check in
  // request_header_lines.
  std::string_view name = line.substr(0, line.find(':'));
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  return name;
}

}  // namespace

std::vector<Text> request_header_lines(const Text* cookie_text) {
  std::vector<Text> lines(std::begin(kDefaultHeaderLines), std::end(kDefaultHeaderLines));
  if (cookie_text == nullptr) return lines;
  const Text cookies = without_control_pairs(*cookie_text);
  if (!cookies.empty()) lines.push_back("Cookie: " + cookies);
  return lines;
}

bool header_is(std::string_view line, std::string_view name) {
  return compare_text(header_name(line), name, true) == 0;
}

}  // namespace qtf
