// The one HTTP request routine: default headers, the caller's cookie text sent and
// merged back, numbered error texts, a gzip or deflate body uncompressed and then decoded
// to code page 936, asynchronous on a request loop.
//
//   HttpRequestParams p{.url = site + "/member/taskHall/", .cookie_text = &session_cookies};
//   start_http_request(loop, p, [](Text page) { ... });
#pragma once

#include <functional>

#include "net/http_method.h"
#include "net/request_loop.h"
#include "text/text_types.h"

namespace qtf {

struct HttpRequestParams {
  Text url;                                // absolute http or https URL
  HttpMethod method = HttpMethod::kGet;
  Text body;                               // sent as its bytes; empty = no body
  Text* cookie_text = nullptr;             // sent, and merged with the answer's cookies when given
  Text* response_cookies = nullptr;        // out: pairs of the answer's Set-Cookie lines
  Text* merged_cookies = nullptr;          // out: what was merged into cookie_text, for merging it elsewhere too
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
  Text* failure_cause = nullptr;           // out: with a numbered error text, libcurl's cause in words
                                           // ("连接被拒绝", "超时", "证书无效"); else empty
  ByteSet* body_bytes = nullptr;           // out: raw body, uncompressed
};

// Sends the request on the loop, following redirects, and calls done once with the
// answer's body as code page 936 text (empty on failure, see status_text), after the out
// members were written. The pointers in params must stay valid until then. done runs
// from the loop's top (request_loop.h), never inside this call, also for a failure before
// anything is sent.
// A request ends within ten time-outs in all; before that, when the answer stays silent
// for a time-out or, once it started, brings less than 1 KiB in a time-out.
// Connections are kept for the next request on the loop to the same scheme, host and port.
void start_http_request(RequestLoop& loop, HttpRequestParams params, std::function<void(Text page)> done);

}  // namespace qtf
