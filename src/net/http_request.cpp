#include "net/http_request.h"

#include <optional>
#include <string_view>
#include <vector>

#include "net/cookie_text.h"
#include "net/http_exchange.h"
#include "net/http_header_block.h"
#include "net/http_response_scan.h"
#include "net/http_url.h"
#include "net/page_charset.h"
#include "net/pending_events.h"
#include "text/byte_set.h"
#include "text/code_page.h"
#include "text/regex_matcher.h"
#include "text/text_ops.h"

namespace qtf {

namespace {

constexpr int kMaxRedirects = 10;
constexpr long kDefaultTimeoutMs = 30000;

// The numbered error texts, code page 936.
constexpr std::string_view kUrlFailed = "701 \xBD\xE2\xCE\xF6URL\xB5\xD8\xD6\xB7\xCA\xA7\xB0\xDC!";
constexpr std::string_view kSessionFailed = "702 \xB4\xB4\xBD\xA8WinHttp\xBB\xE1\xBB\xB0\xCA\xA7\xB0\xDC!";
constexpr std::string_view kRequestFailed = "704 \xB4\xB4\xBD\xA8WinHttp\xC7\xEB\xC7\xF3\xCA\xA7\xB0\xDC!";
constexpr std::string_view kTimeoutsFailed = "705 \xC9\xE8\xD6\xC3\xB3\xAC\xCA\xB1\xCA\xB1\xBC\xE4\xCA\xA7\xB0\xDC!";
constexpr std::string_view kCredentialsFailed = "707 \xC9\xE8\xD6\xC3\xB4\xFA\xC0\xED\xC6\xBE\xD6\xA4\xCA\xA7\xB0\xDC!";
constexpr std::string_view kHeadersFailed = "710 \xC9\xE8\xD6\xC3\xD0\xAD\xD2\xE9\xCD\xB7\xCA\xA7\xB0\xDC!";
constexpr std::string_view kSendFailed = "711 \xB7\xA2\xCB\xCD\xC7\xEB\xC7\xF3\xCA\xA7\xB0\xDC!";
constexpr std::string_view kNoResponse = "712 \xB7\xFE\xCE\xF1\xC6\xF7\xCE\xB4\xCF\xEC\xD3\xA6!";

// The nested stages of a request, outermost first. Pending events run once at the end of
// each stage entered, innermost first.
enum Stage {
  kUrlStage = 1,
  kSessionStage,
  kConnectionStage,
  kRequestStage,
  kTimeoutStage,
  kHeaderStage,
  kSendStage,
  kReceiveStage,
  kResponseStage,
};

void leave_stages(int entered) {
  for (int stage = entered; stage >= kUrlStage; --stage) process_pending_events();
}

void set_out(Text* out, std::string_view value) {
  if (out != nullptr) *out = Text(value);
}

// Fails the request with an error text, letting events run for the stages entered.
Text fail(const HttpRequestParams& params, std::string_view error_text, int stages_entered) {
  set_out(params.status_text, error_text);
  leave_stages(stages_entered);
  return {};
}

// Fails with the text of a set-up call curl refused. Credentials return at once, as
// the other option stages would.
Text fail_setup(const HttpRequestParams& params, int error_number) {
  switch (error_number) {
    case 702: return fail(params, kSessionFailed, kSessionStage);
    case 705: return fail(params, kTimeoutsFailed, kTimeoutStage);
    case 707: return fail(params, kCredentialsFailed, 0);
    case 710: return fail(params, kHeadersFailed, kHeaderStage);
    default: return fail(params, kRequestFailed, kRequestStage);
  }
}

std::string_view method_name(int method) {
  switch (method) {
    case 1: return "POST";
    case 2: return "HEAD";
    case 3: return "PUT";
    default: return "GET";
  }
}

long timeout_ms_of(int seconds) {
  return seconds > 0 ? static_cast<long>(seconds * 1000.0) : kDefaultTimeoutMs;
}

bool is_followed_redirect(int status_code) {
  return status_code == 301 || status_code == 302 || status_code == 303 || status_code == 307 ||
         status_code == 308;
}

// 303 asks for a GET; 301 and 302 turn a POST into one, as browsers do.
bool turns_into_get(int status_code, std::string_view method) {
  if (status_code == 303) return method != "HEAD";
  return (status_code == 301 || status_code == 302) && method == "POST";
}

// A header block as the stack hands it: code page 936 text, through UTF-16 and back.
Text header_text_of(const ByteSet& header_block) {
  return utf16_to_gbk(gbk_to_utf16(bytes_to_text(header_block)));
}

// The lines one hop sends. Another site gets neither the cookies nor the authorization
// of this one; the same site gets the cookies that the redirects before set.
std::vector<Text> hop_header_lines(const std::vector<Text>& lines, bool same_site, const Text& carried_cookies) {
  std::vector<Text> out;
  bool cookies_sent = false;
  for (const Text& line : lines) {
    const bool cookie_line = header_is(line, "Cookie");
    if (!same_site && (cookie_line || header_is(line, "Authorization"))) continue;
    if (cookie_line && !carried_cookies.empty()) {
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

}  // namespace

Text http_request(const HttpRequestParams& params) {
  RegexMatcher matcher;

  const std::optional<HttpUrl> original = split_http_url(params.url);
  if (!original) return fail(params, kUrlFailed, kUrlStage);
  const std::optional<std::vector<Text>> lines =
      request_header_lines(build_header_block(params.request_headers, params.cookie_text));
  if (!lines) return fail(params, kHeadersFailed, kHeaderStage);

  HttpExchange exchange;
  exchange.method = method_name(params.method);
  exchange.send_body = exchange.method == "POST" || exchange.method == "PUT" ||
                       (exchange.method == "GET" && !params.body.empty());
  exchange.body = params.body;
  exchange.proxy = params.proxy;
  exchange.proxy_user = params.proxy_user;
  exchange.proxy_password = params.proxy_password;
  exchange.timeout_ms = timeout_ms_of(params.timeout_seconds);

  HttpUrl url = *original;
  Text carried_cookies;  // set by redirecting answers of the original site
  ExchangeResult answer;
  for (int hop = 0;; ++hop) {
    const bool same_site = same_origin(url, *original);
    exchange.url = request_url(url);
    exchange.header_lines = hop_header_lines(*lines, same_site, carried_cookies);
    exchange.user = same_site ? params.user : Text();
    exchange.password = same_site ? params.password : Text();
    answer = run_http_exchange(exchange);

    switch (answer.outcome) {
      case ExchangeOutcome::kSetupFailed: return fail_setup(params, answer.setup_error);
      case ExchangeOutcome::kBadUrl:
        return hop == 0 ? fail(params, kUrlFailed, kUrlStage) : fail(params, kNoResponse, kReceiveStage);
      case ExchangeOutcome::kNotSent:
        // A later hop failing is, to the caller, the first answer failing to come.
        return hop == 0 ? fail(params, kSendFailed, kSendStage) : fail(params, kNoResponse, kReceiveStage);
      case ExchangeOutcome::kNoHeaders: return fail(params, kNoResponse, kReceiveStage);
      case ExchangeOutcome::kBodyBroken:
      case ExchangeOutcome::kComplete: break;
    }
    if (params.no_redirect || !is_followed_redirect(answer.status_code) || answer.redirect_url.empty()) break;

    const std::optional<HttpUrl> next = split_http_url(answer.redirect_url);
    if (!next || hop == kMaxRedirects) return fail(params, kNoResponse, kReceiveStage);
    if (params.cookie_text != nullptr && same_site) {
      Text set_here = scan_response_headers(header_text_of(answer.header_block), "").cookies;
      merge_cookies(carried_cookies, set_here);
    }
    if (turns_into_get(answer.status_code, exchange.method)) {
      exchange.method = "GET";
      exchange.send_body = false;
    }
    url = *next;
  }

  // A body cut short comes with complete headers: their status line stands in for the read
  // error at once, and the caller gets the bytes read so far.
  const ResponseHeaderScan scan =
      scan_response_headers(header_text_of(answer.header_block),
                            params.response_cookies != nullptr ? *params.response_cookies : Text(),
                            process_pending_events);
  set_out(params.response_headers, scan.headers);
  set_out(params.status_text, scan.status_text);
  if (scan.location) set_out(params.location, *scan.location);
  Text response_cookies = scan.cookies;
  if (params.cookie_text != nullptr) merge_cookies(*params.cookie_text, response_cookies);
  set_out(params.response_cookies, response_cookies);

  // The body as text ends before its first zero byte; a view spares copying a large page.
  const std::string_view body_text = std::string_view(answer.body).substr(0, answer.body.find('\0'));
  Text page = detect_page_charset(body_text, answer.body, matcher);
  if (params.body_bytes != nullptr) *params.body_bytes = std::move(answer.body);
  leave_stages(kResponseStage);
  return page;
}

}  // namespace qtf
