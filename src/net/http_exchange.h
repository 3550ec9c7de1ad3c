// One HTTP/1.1 request and its response on libcurl, nothing else: no redirects followed,
// no cookies kept, no header of curl's own besides Host and Content-Length. Connections
// are kept for the next exchange on the same loop, but a request is never sent twice.
// The wait ends as transfer_pace.h says, or at the deadline.
//
//   HttpExchange e{.url = "http://www.localhost:18080/", .header_lines = lines,
//                  .timeout_ms = 30000, .deadline = Clock::now() + 300s};
//   start_http_exchange(loop, e, [](ExchangeResult r) { ... });   // r.outcome, r.header_block, r.body
#pragma once

#include <chrono>
#include <functional>
#include <string_view>
#include <vector>

#include "net/http_method.h"
#include "net/request_loop.h"
#include "text/text_types.h"

namespace qtf {

struct HttpExchange {
  Text url;                       // absolute; sent as its path and query
  HttpMethod method = HttpMethod::kGet;
  std::string_view body;          // a POST's, sent with Content-Length (also when empty); not
                                  // copied: valid until the exchange ends
  std::vector<Text> header_lines; // sent in this order, after Host
  long timeout_ms = 30000;
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

// The set-up step curl refused a handle or an option in.
enum class SetupStage { kSession, kRequest, kTimeouts, kHeaders };

enum class ExchangeOutcome {
  kSetupFailed,   // setup_stage says where
  kBadUrl,        // curl could not use the URL
  kNotSent,       // no connection: refused, unresolvable, connect time-out, TLS handshake
  kNoHeaders,     // sent, but no complete final header block came back (or one too large)
  kBodyTooLarge,  // headers complete, the body larger than kMaxResponseBody or than memory
  kBodyCorrupt,   // headers complete, the body not in the gzip or deflate form it claims
  kBodyBroken,    // headers complete, the body cut short, stalled or past the deadline
  kComplete,
};

// Far above any real page, which is well under 1 MB, and above the 50 MB the benchmark
// reads; a body, its text and its decoded text together stay under half a gigabyte.
// Counted after gzip or deflate are undone.
inline constexpr std::size_t kMaxResponseBody = 128u * 1024 * 1024;
// Real header blocks are a few kilobytes; curl holds each line to 100 KB but not the block.
inline constexpr std::size_t kMaxResponseHeaders = 1024u * 1024;

struct ExchangeResult {
  ExchangeOutcome outcome = ExchangeOutcome::kSetupFailed;
  SetupStage setup_stage = SetupStage::kSession;
  ByteSet header_block;   // the final response's status and header lines, each ending in CR LF, and the empty line
  ByteSet body;           // decoded when it came gzip or deflate
  int status_code = 0;
  Text redirect_url;      // absolute target of a 3xx answer's Location, as curl resolved it
  Text failure_cause;     // why the transfer failed, in words ("连接被拒绝", code page 936); empty when it did not
};

// Starts the exchange on the loop; done runs once with the result, from the loop's top
// (never inside this call), also when curl refuses the set-up.
void start_http_exchange(RequestLoop& loop, const HttpExchange& exchange, std::function<void(ExchangeResult)> done);

}  // namespace qtf
