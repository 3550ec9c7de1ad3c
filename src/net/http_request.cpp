#include "net/http_request.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "net/cookie_text.h"
#include "net/http_exchange.h"
#include "net/http_failure_text.h"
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

long timeout_ms_of(int seconds) {
  return seconds > 0 ? static_cast<long>(seconds * 1000.0) : kDefaultTimeoutMs;
}

bool is_followed_redirect(int status_code) {
  return status_code == 301 || status_code == 302 || status_code == 303 || status_code == 307 ||
         status_code == 308;
}

// 303 asks for a GET; 301 and 302 turn a POST into one, as browsers do.
bool turns_into_get(int status_code, HttpMethod method) {
  return status_code == 303 || ((status_code == 301 || status_code == 302) && method == HttpMethod::kPost);
}

// A header block as the stack hands it: code page 936 text, through UTF-16 and back.
Text header_text_of(const ByteSet& header_block) {
  return utf16_to_gbk(gbk_to_utf16(bytes_to_text(header_block)));
}

// The lines one hop sends. Another site gets none of the cookies of this one; the same
// site gets the cookies that the redirects before set.
std::vector<Text> hop_header_lines(const std::vector<Text>& lines, bool same_site, const Text& carried_cookies) {
  std::vector<Text> out;
  bool cookies_sent = false;
  for (const Text& line : lines) {
    if (!same_site && header_is(line, "Cookie")) continue;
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
  return without_control_pairs(scan_response_headers(header_text_of(header_block)).cookies);
}

// One request on its way: the caller's parameters, and where its redirects have led.
struct RequestRun {
  RequestLoop& loop;
  HttpRequestParams params;
  std::function<void(HttpResponse)> done;
  HttpUrl original;
  HttpUrl url;
  std::vector<Text> lines;
  HttpExchange exchange;
  Text carried_cookies;  // set by redirecting answers of the original site
  int hop = 0;
};

void send_hop(const std::shared_ptr<RequestRun>& run);

void end_with(RequestRun& run, HttpResponse response) {
  // Moved out: done runs once, and lets go of what it holds as soon as it has run.
  const std::function<void(HttpResponse)> done = std::move(run.done);
  done(std::move(response));
}

// No answer to hand out: the error text, its cause, and the cookie text as it was given.
void end_with_error(RequestRun& run, std::string_view error_text, std::string_view cause = {}) {
  HttpResponse response;
  response.status_text = Text(error_text);
  response.failure_cause = Text(cause);
  if (run.params.cookie_text) response.cookie_text = std::move(*run.params.cookie_text);
  end_with(run, std::move(response));
}

// The final answer handed out: headers, cookies merged, body decoded.
void deliver(RequestRun& run, ExchangeResult& answer) {
  HttpRequestParams& params = run.params;
  // A body cut short comes with complete headers: their status line stands in for the read
  // error at once, and the caller gets the bytes read so far.
  ResponseHeaderScan scan = scan_response_headers(header_text_of(answer.header_block));
  HttpResponse response;
  response.status_code = answer.status_code;
  response.status_text = std::move(scan.status_text);
  response.headers = std::move(scan.headers);
  response.location = std::move(scan.location);
  response.retry_after = std::move(scan.retry_after);
  response.cookies = std::move(scan.cookies);
  if (params.cookie_text) {
    response.cookie_text = std::move(*params.cookie_text);
    // Another host may not choose this site's cookies (a session id fixed through a
    // redirect); the scheme and port do not matter, as they do not to a browser's cookies.
    if (same_host(run.url, run.original)) {
      response.merged_cookies = without_control_pairs(response.cookies);
      Text newer = response.merged_cookies;
      merge_cookies(response.cookie_text, newer);
      response.cookies = remove_spaces(response.cookies);
    }
  }

  // The body as text ends before its first zero byte; a view spares copying a large page.
  const std::string_view body_text = std::string_view(answer.body).substr(0, answer.body.find('\0'));
  RegexMatcher matcher;
  response.page = detect_page_charset(body_text, answer.body, matcher);
  response.body = std::move(answer.body);
  end_with(run, std::move(response));
}

// One hop's answer: the request fails, goes on to the redirect's target, or ends.
void on_answer(const std::shared_ptr<RequestRun>& run, ExchangeResult answer) {
  if (const std::string_view error_text = error_text_of(answer, run->hop == 0); !error_text.empty()) {
    return end_with_error(*run, error_text, answer.failure_cause);
  }
  if (!is_followed_redirect(answer.status_code) || answer.redirect_url.empty()) {
    return deliver(*run, answer);
  }

  const std::optional<HttpUrl> next = split_http_url(answer.redirect_url);
  if (!next || run->hop == kMaxRedirects) return end_with_error(*run, kNoResponse);
  if (run->params.cookie_text && same_origin(run->url, run->original)) {
    Text set_here = mergeable_cookies(answer.header_block);
    merge_cookies(run->carried_cookies, set_here);
  }
  if (turns_into_get(answer.status_code, run->exchange.method)) run->exchange.method = HttpMethod::kGet;
  run->url = *next;
  ++run->hop;
  send_hop(run);
}

void send_hop(const std::shared_ptr<RequestRun>& run) {
  const bool same_site = same_origin(run->url, run->original);
  HttpExchange& exchange = run->exchange;
  exchange.url = request_url(run->url);
  exchange.header_lines = hop_header_lines(run->lines, same_site, run->carried_cookies);
  start_http_exchange(run->loop, exchange, [run](ExchangeResult answer) { on_answer(run, std::move(answer)); });
}

}  // namespace

void start_http_request(RequestLoop& loop, HttpRequestParams params, std::function<void(HttpResponse)> done) {
  auto run = std::make_shared<RequestRun>(RequestRun{.loop = loop, .params = std::move(params), .done = std::move(done)});
  const std::optional<HttpUrl> original = split_http_url(run->params.url);
  if (!original) {
    // A failure before anything is sent ends from the loop's top too, never inside this call.
    loop.post([run] { end_with_error(*run, kUrlFailed); });
    return;
  }
  run->original = *original;
  run->url = *original;
  run->lines = request_header_lines(run->params.cookie_text ? &*run->params.cookie_text : nullptr);

  HttpExchange& exchange = run->exchange;
  exchange.method = run->params.method;
  exchange.body = run->params.body;
  exchange.timeout_ms = timeout_ms_of(run->params.timeout_seconds);
  exchange.deadline =
      std::chrono::steady_clock::now() + kTimeoutsPerRequest * std::chrono::milliseconds(exchange.timeout_ms);
  send_hop(run);
}

}  // namespace qtf
