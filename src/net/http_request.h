// The one HTTP request routine: default headers, the caller's cookie text sent and
// merged back, numbered error texts, the body decoded to code page 936.
//
//   HttpRequestParams p{.url = site + "/member/taskHall/", .cookie_text = &session_cookies};
//   Text page = http_request(p);
#pragma once

#include "text/text_types.h"

namespace qtf {

enum class HttpMethod { kGet, kPost, kHead, kPut };

struct HttpRequestParams {
  Text url;                                // absolute http or https URL
  HttpMethod method = HttpMethod::kGet;
  Text body;                               // sent as its bytes; empty = no body
  Text* cookie_text = nullptr;             // sent, and merged with the answer's cookies when given
  Text* response_cookies = nullptr;        // out: pairs of the answer's Set-Cookie lines
  Text request_headers;                    // extra lines, each ending in CR LF
  Text* response_headers = nullptr;        // out: raw header block
  bool no_redirect = false;
  Text user;                               // server basic authentication
  Text password;
  Text proxy;                              // empty = direct
  Text proxy_user;
  Text proxy_password;
  int timeout_seconds = 0;                 // below 1 means 30 s; see http_request
  Text* location = nullptr;                // out: target of "Location: "
  Text* status_text = nullptr;             // out: "200 OK" or a numbered error text
  ByteSet* body_bytes = nullptr;           // out: raw body
};

// The answer's body as code page 936 text; empty on failure (see status_text).
// A request ends within ten time-outs in all; before that, when the answer stays silent
// for a time-out or, once it started, brings less than 1 KiB in a time-out.
// Connections are kept for the next request to the same scheme, host and port.
Text http_request(const HttpRequestParams& params);

}  // namespace qtf
