// The one HTTP request routine: the default headers, the caller's cookie text sent and
// merged with the answer's, numbered error texts, a gzip or deflate body uncompressed
// and then decoded to code page 936, asynchronous on a request loop. The parameters are
// what goes out; everything that comes back is in one HttpResponse.
//
//   HttpRequestParams p{.url = site + "/member/taskHall/", .cookie_text = session_cookies};
//   start_http_request(loop, p, [](HttpResponse r) { ... });   // r.page, r.status_text, r.cookie_text
#pragma once

#include <functional>
#include <optional>

#include "net/http_method.h"
#include "net/request_loop.h"
#include "text/text_types.h"

namespace qtf {

struct HttpRequestParams {
  Text url;                                // absolute http or https URL
  HttpMethod method = HttpMethod::kGet;
  Text body;                               // a POST's, sent as its bytes
  std::optional<Text> cookie_text;         // sent, and merged with the answer's cookies, when given
  int timeout_seconds = 0;                 // below 1 means 30 s; see start_http_request
};

// What a request brought back. Without an answer (a numbered error text) only the status
// text, its cause and the cookie text as sent are set.
struct HttpResponse {
  Text page;                    // the body as code page 936 text, up to its first zero byte; empty on failure
  int status_code = 0;          // of the final answer: 200, 404, ...
  Text status_text;             // "200 OK", or a numbered error text
  Text failure_cause;           // with a numbered error text, libcurl's cause in words
                                // ("连接被拒绝", "超时", "证书无效"); else empty
  Text headers;                 // the raw header block, every "Set-Cookie" spelled alike
  std::optional<Text> location; // the target of its last "Location: " line
  Text retry_after;             // its "Retry-After" value as sent, trimmed; empty without one
  Text cookies;                 // the pairs of its Set-Cookie lines
  Text merged_cookies;          // what was merged into the cookie text, for merging it elsewhere too
  Text cookie_text;             // the cookie text given, with the answer's cookies merged in when
                                // they may join it (an answer of the same host); else as given
  ByteSet body;                 // the raw body, uncompressed
};

// Sends the request on the loop, directly (no proxy), following redirects, and calls done
// once with the response. done runs from the loop's top (request_loop.h), never inside
// this call, also for a failure before anything is sent.
// A request ends within ten time-outs in all; before that, when the answer stays silent
// for a time-out or, once it started, brings less than 1 KiB in a time-out.
// Connections are kept for the next request on the loop to the same scheme, host and port.
void start_http_request(RequestLoop& loop, HttpRequestParams params, std::function<void(HttpResponse)> done);

}  // namespace qtf
