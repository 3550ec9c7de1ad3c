// One HTTP/1.1 request and its response on libcurl, nothing else: no redirects followed,
// no cookies kept, no header of curl's own besides Host and Content-Length. Waits end
// after timeout_ms without a byte in either direction; connecting has the same limit.
//
//   HttpExchange e{.url = "http://www.localhost:18080/", .method = "GET", .header_lines = lines,
//                  .timeout_ms = 30000};
//   ExchangeResult r = run_http_exchange(e);   // r.outcome, r.header_block, r.body
#pragma once

#include <string_view>
#include <vector>

#include "text/text_types.h"

namespace qtf {

struct HttpExchange {
  Text url;                       // absolute; sent as its path and query
  std::string_view method = "GET";
  bool send_body = false;         // body sent with Content-Length (also when empty)
  std::string_view body;
  std::vector<Text> header_lines; // sent in this order, after Host
  Text user, password;            // basic authentication when both are given
  Text proxy, proxy_user, proxy_password;
  long timeout_ms = 30000;
};

enum class ExchangeOutcome {
  kSetupFailed,   // curl refused a handle or an option; setup_error is the stage's error number
  kBadUrl,        // curl could not use the URL
  kNotSent,       // no connection: refused, unresolvable, connect time-out, TLS handshake
  kNoHeaders,     // sent, but no complete final header block came back
  kBodyBroken,    // headers complete, the body cut short or stalled
  kComplete,
};

struct ExchangeResult {
  ExchangeOutcome outcome = ExchangeOutcome::kSetupFailed;
  int setup_error = 0;    // 702 to 710, as the numbered error texts
  ByteSet header_block;   // the final response's status and header lines, each ending in CR LF, and the empty line
  ByteSet body;
  int status_code = 0;
  Text redirect_url;      // absolute target of a 3xx answer's Location, as curl resolved it
};

ExchangeResult run_http_exchange(const HttpExchange& exchange);

}  // namespace qtf
