#include "net/http_request.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "net/cookie_text.h"
#include "net/http_exchange.h"
#include "net/http_header_block.h"
#include "net/http_response_scan.h"
#include "net/http_url.h"
#include "net/page_charset.h"
#include "text/byte_set.h"
#include "text/code_page.h"
#include "text/regex_matcher.h"
#include "text/text_ops.h"

namespace qtf {

namespace {

constexpr int kMaxRedirects = 10;
constexpr long kDefaultTimeoutMs = 30000;
// However the answer flows, a request ends after this many time-outs.
constexpr int kTimeoutsPerRequest = 10;

// The numbered error texts, code page 936.
constexpr std::string_view kUrlFailed = "701 \xBD\xE2\xCE\xF6URL\xB5\xD8\xD6\xB7\xCA\xA7\xB0\xDC!";
constexpr std::string_view kSessionFailed = "702 \xB4\xB4\xBD\xA8WinHttp\xBB\xE1\xBB\xB0\xCA\xA7\xB0\xDC!";
constexpr std::string_view kRequestFailed = "704 \xB4\xB4\xBD\xA8WinHttp\xC7\xEB\xC7\xF3\xCA\xA7\xB0\xDC!";
constexpr std::string_view kTimeoutsFailed = "705 \xC9\xE8\xD6\xC3\xB3\xAC\xCA\xB1\xCA\xB1\xBC\xE4\xCA\xA7\xB0\xDC!";
constexpr std::string_view kCredentialsFailed = "707 \xC9\xE8\xD6\xC3\xB4\xFA\xC0\xED\xC6\xBE\xD6\xA4\xCA\xA7\xB0\xDC!";
constexpr std::string_view kHeadersFailed = "710 \xC9\xE8\xD6\xC3\xD0\xAD\xD2\xE9\xCD\xB7\xCA\xA7\xB0\xDC!";
constexpr std::string_view kSendFailed = "711 \xB7\xA2\xCB\xCD\xC7\xEB\xC7\xF3\xCA\xA7\xB0\xDC!";
constexpr std::string_view kNoResponse = "712 \xB7\xFE\xCE\xF1\xC6\xF7\xCE\xB4\xCF\xEC\xD3\xA6!";
constexpr std::string_view kReadFailed = "713 \xB6\xC1\xC8\xA1\xCA\xFD\xBE\xDD\xCA\xA7\xB0\xDC!";

void set_out(Text* out, std::string_view value) {
  if (out != nullptr) *out = Text(value);
}

std::string_view setup_error_text(SetupStage stage) {
  switch (stage) {
    case SetupStage::kSession: return kSessionFailed;
    case SetupStage::kTimeouts: return kTimeoutsFailed;
    case SetupStage::kCredentials: return kCredentialsFailed;
    case SetupStage::kHeaders: return kHeadersFailed;
    case SetupStage::kRequest: break;
  }
  return kRequestFailed;
}

long timeout_ms_of(int seconds) {
  return seconds > 0 ? static_cast<long>(seconds * 1000.0) : kDefaultTimeoutMs;
}

bool is_followed_redirect(int status_code) {
  return status_code == 301 || status_code == 302 || status_code == 303 || status_code == 307 ||
         status_code == 308;
}

// 303 asks for a GET; 301 and 302 turn a POST into one, as browsers do.
bool turns_into_get(int status_code, HttpMethod method) {
  if (status_code == 303) return method != HttpMethod::kHead;
  return (status_code == 301 || status_code == 302) && method == HttpMethod::kPost;
}

// A header block as the stack hands it: code page 936 text, through UTF-16 and back.
Text header_text_of(const ByteSet& header_block) {
  return utf16_to_gbk(gbk_to_utf16(bytes_to_text(header_block)));
}

bool is_credential_line(std::string_view line) {
  return header_is(line, "Cookie") || header_is(line, "Authorization") || header_is(line, "Proxy-Authorization");
}

// The lines one hop sends. Another site gets neither the cookies nor the authorization
// of this one; the same site gets the cookies that the redirects before set.
std::vector<Text> hop_header_lines(const std::vector<Text>& lines, bool same_site, const Text& carried_cookies) {
  std::vector<Text> out;
  bool cookies_sent = false;
  for (const Text& line : lines) {
    if (!same_site && is_credential_line(line)) continue;
    if (header_is(line, "Cookie") && !carried_cookies.empty()) {
      Text sent = trim(line.substr(line.find(':') + 1));
      Text newer = carried_cookies;
      merge_cookies(sent, newer);
      out.push_back("Cookie: " + sent);
      cookies_sent = true;
      continue;
    }
    out.push_back(line);
  }
  if (same_site && !carried_cookies.empty() && !cookies_sent) out.push_back("Cookie: " + carried_cookies);
  return out;
}

// The cookies an answer's Set-Cookie lines carry that may join a cookie text.
Text mergeable_cookies(const ByteSet& header_block) {
  return without_control_pairs(scan_response_headers(header_text_of(header_block), "").cookies);
}

// One request on its way: the caller's parameters, and where its redirects have led.
struct RequestRun {
  RequestLoop& loop;
  HttpRequestParams params;
  std::function<void(Text)> done;
  HttpUrl original;
  HttpUrl url;
  std::vector<Text> lines;
  HttpExchange exchange;
  Text carried_cookies;  // set by redirecting answers of the original site
  int hop = 0;
};

void send_hop(const std::shared_ptr<RequestRun>& run);

void end_with(RequestRun& run, Text page) {
  // Moved out: done runs once, and lets go of what it holds as soon as it has run.
  const std::function<void(Text)> done = std::move(run.done);
  done(std::move(page));
}

void end_with_error(RequestRun& run, std::string_view error_text, std::string_view cause = {}) {
  set_out(run.params.status_text, error_text);
  set_out(run.params.failure_cause, cause);
  end_with(run, {});
}

// The final answer handed out: headers, cookies merged, body decoded.
void deliver(RequestRun& run, ExchangeResult& answer) {
  const HttpRequestParams& params = run.params;
  // A body cut short comes with complete headers: their status line stands in for the read
  // error at once, and the caller gets the bytes read so far.
  const ResponseHeaderScan scan =
      scan_response_headers(header_text_of(answer.header_block),
                            params.response_cookies != nullptr ? *params.response_cookies : Text());
  set_out(params.response_headers, scan.headers);
  set_out(params.status_text, scan.status_text);
  set_out(params.failure_cause, {});
  if (scan.location) set_out(params.location, *scan.location);
  Text response_cookies = scan.cookies;
  // Another host may not choose this site's cookies (a session id fixed through a
  // redirect); the scheme and port do not matter, as they do not to a browser's cookies.
  if (params.cookie_text != nullptr && same_host(run.url, run.original)) {
    Text mergeable = without_control_pairs(response_cookies);
    set_out(params.merged_cookies, mergeable);
    merge_cookies(*params.cookie_text, mergeable);
    response_cookies = remove_spaces(response_cookies);
  }
  set_out(params.response_cookies, response_cookies);

  // The body as text ends before its first zero byte; a view spares copying a large page.
  const std::string_view body_text = std::string_view(answer.body).substr(0, answer.body.find('\0'));
  RegexMatcher matcher;
  Text page = detect_page_charset(body_text, answer.body, matcher);
  if (params.body_bytes != nullptr) *params.body_bytes = std::move(answer.body);
  end_with(run, std::move(page));
}

// One hop's answer: the request fails, goes on to the redirect's target, or ends.
void on_answer(const std::shared_ptr<RequestRun>& run, ExchangeResult answer) {
  const bool first_hop = run->hop == 0;
  switch (answer.outcome) {
    case ExchangeOutcome::kSetupFailed: return end_with_error(*run, setup_error_text(answer.setup_stage));
    case ExchangeOutcome::kBadUrl:
      return end_with_error(*run, first_hop ? kUrlFailed : kNoResponse, answer.failure_cause);
    case ExchangeOutcome::kNotSent:
      // A later hop failing is, to the caller, the first answer failing to come.
      return end_with_error(*run, first_hop ? kSendFailed : kNoResponse, answer.failure_cause);
    case ExchangeOutcome::kNoHeaders: return end_with_error(*run, kNoResponse, answer.failure_cause);
    // Nothing of an answer too large to hold or to decode: a part of it would pass for a page.
    case ExchangeOutcome::kBodyTooLarge:
    case ExchangeOutcome::kBodyCorrupt: return end_with_error(*run, kReadFailed, answer.failure_cause);
    case ExchangeOutcome::kBodyBroken:
    case ExchangeOutcome::kComplete: break;
  }
  if (run->params.no_redirect || !is_followed_redirect(answer.status_code) || answer.redirect_url.empty()) {
    return deliver(*run, answer);
  }

  const std::optional<HttpUrl> next = split_http_url(answer.redirect_url);
  if (!next || run->hop == kMaxRedirects) return end_with_error(*run, kNoResponse);
  if (run->params.cookie_text != nullptr && same_origin(run->url, run->original)) {
    Text set_here = mergeable_cookies(answer.header_block);
    merge_cookies(run->carried_cookies, set_here);
  }
  if (turns_into_get(answer.status_code, run->exchange.method)) {
    run->exchange.method = HttpMethod::kGet;
    run->exchange.send_body = false;
  }
  run->url = *next;
  ++run->hop;
  send_hop(run);
}

void send_hop(const std::shared_ptr<RequestRun>& run) {
  const bool same_site = same_origin(run->url, run->original);
  HttpExchange& exchange = run->exchange;
  exchange.url = request_url(run->url);
  exchange.header_lines = hop_header_lines(run->lines, same_site, run->carried_cookies);
  exchange.user = same_site ? run->params.user : Text();
  exchange.password = same_site ? run->params.password : Text();
  start_http_exchange(run->loop, exchange, [run](ExchangeResult answer) { on_answer(run, std::move(answer)); });
}

}  // namespace

void start_http_request(RequestLoop& loop, HttpRequestParams params, std::function<void(Text page)> done) {
  auto run = std::make_shared<RequestRun>(RequestRun{.loop = loop, .params = std::move(params), .done = std::move(done)});
  // Failures before anything is sent end from the loop's top too, never inside this call.
  const auto fail = [&loop, &run](std::string_view error_text) {
    loop.post([run, error_text] { end_with_error(*run, error_text); });
  };
  const std::optional<HttpUrl> original = split_http_url(run->params.url);
  if (!original) return fail(kUrlFailed);
  std::optional<std::vector<Text>> lines =
      request_header_lines(build_header_block(run->params.request_headers, run->params.cookie_text));
  if (!lines) return fail(kHeadersFailed);
  run->original = *original;
  run->url = *original;
  run->lines = std::move(*lines);

  HttpExchange& exchange = run->exchange;
  exchange.method = run->params.method;
  exchange.send_body = exchange.method == HttpMethod::kPost || exchange.method == HttpMethod::kPut ||
                       (exchange.method == HttpMethod::kGet && !run->params.body.empty());
  exchange.body = run->params.body;
  exchange.proxy = run->params.proxy;
  exchange.proxy_user = run->params.proxy_user;
  exchange.proxy_password = run->params.proxy_password;
  exchange.timeout_ms = timeout_ms_of(run->params.timeout_seconds);
  exchange.deadline =
      std::chrono::steady_clock::now() + kTimeoutsPerRequest * std::chrono::milliseconds(exchange.timeout_ms);
  send_hop(run);
}

}  // namespace qtf
