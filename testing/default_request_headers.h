// The header lines every request sends after Host, in their order, written out once for
// the tests that check the bytes on the wire (not taken from the code that sends them).
//
//   EXPECT_EQ(sent, "GET /a HTTP/1.1\r\n" + host_line + default_header_block() + "\r\n");
//   expected_lines = kDefaultHeaderLines;   // then "Cookie: ..." when a cookie text goes too
#pragma once

#include <string>
#include <vector>

namespace qtf {

inline const std::vector<std::string> kDefaultHeaderLines = {
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)",
    "Accept: text/html, application/xhtml+xml, */*",
    "Accept-Encoding: gzip, deflate",
    "Accept-Language: zh-cn",
    "Content-Type: application/x-www-form-urlencoded",
    "Cache-Control: no-cache",
};

// The lines as they stand in a request, each ending in CR LF.
inline std::string default_header_block() {
  std::string block;
  for (const std::string& line : kDefaultHeaderLines) block += line + "\r\n";
  return block;
}

}  // namespace qtf
