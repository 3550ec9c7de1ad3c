// Reading a response's raw header block: the status text, the cookies its Set-Cookie
// lines set, the target of its "Location: " line and how long its "Retry-After" asks to wait.
//
//   ResponseHeaderScan s = scan_response_headers("HTTP/1.1 302 Found\r\nLocation: /a\r\n\r\n");
//   // s.status_text == "302 Found", s.location == "/a"
#pragma once

#include <optional>
#include <string_view>

#include "text/text_types.h"

namespace qtf {

struct ResponseHeaderScan {
  Text headers;                 // the block with every "Set-Cookie" spelled alike
  Text status_text;             // from byte 10 to the first CR LF at or after it
  Text cookies;                 // the pairs of the Set-Cookie lines, joined by "; "
  std::optional<Text> location; // the rest of the last "Location: " line, if any
  Text retry_after;             // the value of the last "Retry-After" line, without surrounding
                                // blanks and tabs; empty when there is none
};

// Scans a header block as the stack hands it (code page 936 text).
ResponseHeaderScan scan_response_headers(std::string_view header_text);

}  // namespace qtf
