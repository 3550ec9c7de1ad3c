#include "net/http_exchange.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>
#include <mutex>

#include "net/http_header_block.h"

namespace qtf {

namespace {

using Clock = std::chrono::steady_clock;

// Numbers of the error texts of the set-up stages.
constexpr int kSessionFailed = 702;
constexpr int kRequestFailed = 704;
constexpr int kTimeoutsFailed = 705;
constexpr int kCredentialsFailed = 707;
constexpr int kHeadersFailed = 710;

// Headers curl would add by itself; an empty value keeps them off the wire.
constexpr std::string_view kSuppressedCurlHeaders[] = {"Accept", "Expect", "Content-Type"};
constexpr const char* kSuppressedProxyHeader = "Proxy-Connection:";

struct EasyCleanup {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiCleanup {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Room made for a body at once when its length is announced; larger bodies grow past it.
constexpr curl_off_t kMaxBodyReserve = 64 * 1024 * 1024;

// What the callbacks see of one transfer.
struct TransferState {
  CURL* easy = nullptr;
  ExchangeResult* result = nullptr;
  bool connected = false;       // the request is about to go out
  bool headers_complete = false;
  int current_status = 0;
  curl_off_t uploaded = 0;
  Clock::time_point last_activity = Clock::now();
};

int on_connected(void* user, char*, char*, int, int) {
  auto* state = static_cast<TransferState*>(user);
  state->connected = true;
  state->last_activity = Clock::now();
  return CURL_PREREQFUNC_OK;
}

std::size_t on_header_line(char* data, std::size_t size, std::size_t count, void* user) {
  auto* state = static_cast<TransferState*>(user);
  state->last_activity = Clock::now();
  std::string_view line(data, size * count);
  // Trailers of a chunked body are no part of the header block.
  if (state->headers_complete && !line.starts_with("HTTP/")) return size * count;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  ByteSet& block = state->result->header_block;
  if (line.starts_with("HTTP/")) {
    // A new response starts: an interim 1xx answer's lines are dropped.
    block.clear();
    state->current_status = 0;
    if (const auto blank = line.find(' '); blank != std::string_view::npos) {
      std::from_chars(line.data() + blank + 1, line.data() + line.size(), state->current_status);
    }
  }
  block.append(line);
  block.append("\r\n");
  if (line.empty() && (state->current_status < 100 || state->current_status >= 200)) {
    state->headers_complete = true;
    state->result->status_code = state->current_status;
  }
  return size * count;
}

std::size_t on_body_bytes(char* data, std::size_t size, std::size_t count, void* user) {
  auto* state = static_cast<TransferState*>(user);
  state->last_activity = Clock::now();
  ByteSet& body = state->result->body;
  curl_off_t announced = -1;
  if (body.empty() && curl_easy_getinfo(state->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
      announced > 0) {
    body.reserve(static_cast<std::size_t>(std::min(announced, kMaxBodyReserve)));
  }
  body.append(data, size * count);
  return size * count;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
  auto* state = static_cast<TransferState*>(user);
  if (uploaded != state->uploaded) {
    state->uploaded = uploaded;
    state->last_activity = Clock::now();
  }
  return 0;
}

// The header list as sent: the lines, then empty values for what curl would add itself.
curl_slist* build_header_list(const std::vector<Text>& lines) {
  curl_slist* list = nullptr;
  auto add = [&list](const char* line) {
    curl_slist* longer = curl_slist_append(list, line);
    if (longer == nullptr) {
      curl_slist_free_all(list);
      list = nullptr;
      return false;
    }
    list = longer;
    return true;
  };
  for (const Text& line : lines) {
    if (!add(line.c_str())) return nullptr;
  }
  for (std::string_view name : kSuppressedCurlHeaders) {
    bool present = false;
    for (const Text& line : lines) present = present || header_is(line, name);
    if (!present && !add((std::string(name) + ":").c_str())) return nullptr;
  }
  return list;
}

template <typename T>
bool set(CURL* easy, CURLoption option, T value) {
  return curl_easy_setopt(easy, option, value) == CURLE_OK;
}

// Options of the transfer; the number of the stage whose option curl refused, else 0.
int configure(CURL* easy, const HttpExchange& exchange, curl_slist* headers, curl_slist* proxy_headers,
              TransferState& state) {
  if (!set(easy, CURLOPT_URL, exchange.url.c_str()) || !set(easy, CURLOPT_PROTOCOLS_STR, "http,https") ||
      !set(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) ||
      !set(easy, CURLOPT_FOLLOWLOCATION, 0L) || !set(easy, CURLOPT_NOSIGNAL, 1L) ||
      !set(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) ||
      !set(easy, CURLOPT_PROXY, exchange.proxy.c_str()) ||
      !set(easy, CURLOPT_SSL_VERIFYPEER, 1L) || !set(easy, CURLOPT_SSL_VERIFYHOST, 2L)) {
    return kSessionFailed;
  }
  const bool head = exchange.method == "HEAD";
  if (!set(easy, CURLOPT_NOBODY, head ? 1L : 0L)) return kRequestFailed;
  if (exchange.send_body) {
    if (!set(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.body.size())) ||
        !set(easy, CURLOPT_POSTFIELDS, exchange.body.empty() ? "" : exchange.body.data())) {
      return kRequestFailed;
    }
  }
  if (exchange.method != (exchange.send_body ? "POST" : "GET") && !head) {
    if (!set(easy, CURLOPT_CUSTOMREQUEST, std::string(exchange.method).c_str())) return kRequestFailed;
  }
  if (!set(easy, CURLOPT_CONNECTTIMEOUT_MS, exchange.timeout_ms)) return kTimeoutsFailed;
  if (!exchange.user.empty() && !exchange.password.empty()) {
    if (!set(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC)) ||
        !set(easy, CURLOPT_USERNAME, exchange.user.c_str()) ||
        !set(easy, CURLOPT_PASSWORD, exchange.password.c_str())) {
      return kCredentialsFailed;
    }
  }
  if (!exchange.proxy_user.empty() && !exchange.proxy_password.empty()) {
    if (!set(easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC)) ||
        !set(easy, CURLOPT_PROXYUSERNAME, exchange.proxy_user.c_str()) ||
        !set(easy, CURLOPT_PROXYPASSWORD, exchange.proxy_password.c_str())) {
      return kCredentialsFailed;
    }
  }
  if (!set(easy, CURLOPT_HTTPHEADER, headers) || !set(easy, CURLOPT_PROXYHEADER, proxy_headers)) {
    return kHeadersFailed;
  }
  if (!set(easy, CURLOPT_PREREQFUNCTION, on_connected) || !set(easy, CURLOPT_PREREQDATA, &state) ||
      !set(easy, CURLOPT_HEADERFUNCTION, on_header_line) || !set(easy, CURLOPT_HEADERDATA, &state) ||
      !set(easy, CURLOPT_WRITEFUNCTION, on_body_bytes) || !set(easy, CURLOPT_WRITEDATA, &state) ||
      !set(easy, CURLOPT_XFERINFOFUNCTION, on_progress) || !set(easy, CURLOPT_XFERINFODATA, &state) ||
      !set(easy, CURLOPT_NOPROGRESS, 0L)) {
    return kRequestFailed;
  }
  return 0;
}

ExchangeOutcome outcome_of(CURLcode code, bool stalled, const TransferState& state) {
  if (code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL) {
    if (!state.connected) return ExchangeOutcome::kBadUrl;
  }
  if (!state.connected) return ExchangeOutcome::kNotSent;
  if (!state.headers_complete) return ExchangeOutcome::kNoHeaders;
  if (stalled || code != CURLE_OK) return ExchangeOutcome::kBodyBroken;
  return ExchangeOutcome::kComplete;
}

// Runs the transfer until it ends or stalls; true when it stalled.
bool run_until_done_or_stalled(CURLM* multi, TransferState& state, long timeout_ms, CURLcode& code) {
  const auto idle_limit = std::chrono::milliseconds(timeout_ms);
  code = CURLE_OK;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      return false;
    }
    if (running == 0) break;
    long wait_ms = 1000;
    if (state.connected) {
      const auto idle = Clock::now() - state.last_activity;
      if (idle >= idle_limit) return true;
      wait_ms = static_cast<long>(
          std::chrono::ceil<std::chrono::milliseconds>(idle_limit - idle).count());
    }
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::min(wait_ms, 1000L)), nullptr);
  }
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg == CURLMSG_DONE) code = message->data.result;
  }
  return false;
}

}  // namespace

ExchangeResult run_http_exchange(const HttpExchange& exchange) {
  init_curl_once();
  ExchangeResult result;
  TransferState state;
  state.result = &result;

  std::unique_ptr<CURLM, MultiCleanup> multi(curl_multi_init());
  if (!multi) {
    result.setup_error = kSessionFailed;
    return result;
  }
  std::unique_ptr<CURL, EasyCleanup> easy(curl_easy_init());
  if (!easy) {
    result.setup_error = kRequestFailed;
    return result;
  }
  state.easy = easy.get();
  std::unique_ptr<curl_slist, ListCleanup> headers(build_header_list(exchange.header_lines));
  std::unique_ptr<curl_slist, ListCleanup> proxy_headers(curl_slist_append(nullptr, kSuppressedProxyHeader));
  if (!headers || !proxy_headers) {
    result.setup_error = kHeadersFailed;
    return result;
  }
  if (const int failed = configure(easy.get(), exchange, headers.get(), proxy_headers.get(), state); failed != 0) {
    result.setup_error = failed;
    return result;
  }
  if (curl_multi_add_handle(multi.get(), easy.get()) != CURLM_OK) {
    result.setup_error = kRequestFailed;
    return result;
  }

  CURLcode code = CURLE_OK;
  const bool stalled = run_until_done_or_stalled(multi.get(), state, exchange.timeout_ms, code);
  result.outcome = outcome_of(code, stalled, state);
  if (result.outcome == ExchangeOutcome::kComplete || result.outcome == ExchangeOutcome::kBodyBroken) {
    char* target = nullptr;
    if (curl_easy_getinfo(easy.get(), CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target != nullptr) {
      result.redirect_url = target;
    }
  }
  curl_multi_remove_handle(multi.get(), easy.get());
  return result;
}

}  // namespace qtf
