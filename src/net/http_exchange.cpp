#include "net/http_exchange.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <new>
#include <optional>

#include "net/connection_cache.h"
#include "net/http_header_block.h"
#include "net/pending_events.h"
#include "net/transfer_pace.h"

namespace qtf {

namespace {

using Clock = std::chrono::steady_clock;

// Headers curl would add by itself; an empty value keeps them off the wire.
constexpr std::string_view kSuppressedCurlHeaders[] = {"Accept", "Expect", "Content-Type"};
constexpr const char* kSuppressedProxyHeader = "Proxy-Connection:";

// Below the shortest keep-alive time-out that servers commonly use (5 s), so a kept
// connection is not taken just as its server closes it; a refresh every few seconds
// still finds it open.
constexpr long kMaxIdleSecondsOfReusedConnection = 4;

// While the answer is awaited the window gets its events this often.
constexpr auto kEventsInterval = std::chrono::milliseconds(25);

struct EasyCleanup {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Room made for a body at once when its length is announced; larger bodies grow past it.
constexpr curl_off_t kMaxBodyReserve = 64 * 1024 * 1024;

// What the callbacks see of one transfer. No exception may leave a callback: curl is C.
struct TransferState {
  CURL* easy = nullptr;
  ExchangeResult* result = nullptr;
  TransferPace pace;
  int requests_started = 0;
  bool headers_complete = false;
  bool body_too_large = false;
  int current_status = 0;
  curl_off_t uploaded = 0;
};

int on_request_start(void* user, char*, char*, int, int) {
  auto* state = static_cast<TransferState*>(user);
  // A second start is curl sending the request again on a new connection, because the
  // kept one closed without an answer. The server may have acted on the first one (taken
  // a task on a post-back), so the exchange fails instead, as on a fresh connection.
  if (++state->requests_started > 1) return CURL_PREREQFUNC_ABORT;
  state->pace.on_sent(Clock::now());
  return CURL_PREREQFUNC_OK;
}

std::size_t on_header_line(char* data, std::size_t size, std::size_t count, void* user) {
  auto* state = static_cast<TransferState*>(user);
  state->pace.on_received(size * count, Clock::now());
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
  if (block.size() + line.size() + 2 > kMaxResponseHeaders) return 0;
  try {
    block.append(line);
    block.append("\r\n");
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (line.empty() && (state->current_status < 100 || state->current_status >= 200)) {
    state->headers_complete = true;
    state->result->status_code = state->current_status;
  }
  return size * count;
}

std::size_t on_body_bytes(char* data, std::size_t size, std::size_t count, void* user) {
  auto* state = static_cast<TransferState*>(user);
  state->pace.on_received(size * count, Clock::now());
  ByteSet& body = state->result->body;
  curl_off_t announced = -1;
  if (body.empty() && curl_easy_getinfo(state->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK) {
    announced = -1;
  }
  if (announced > static_cast<curl_off_t>(kMaxResponseBody) || body.size() + size * count > kMaxResponseBody) {
    state->body_too_large = true;
    return 0;
  }
  try {
    if (announced > 0) body.reserve(static_cast<std::size_t>(std::min(announced, kMaxBodyReserve)));
    body.append(data, size * count);
  } catch (const std::bad_alloc&) {
    state->body_too_large = true;
    return 0;
  }
  return size * count;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
  auto* state = static_cast<TransferState*>(user);
  if (uploaded != state->uploaded) {
    state->uploaded = uploaded;
    state->pace.on_sent(Clock::now());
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

// Options of the transfer; the stage whose option curl refused, if any.
std::optional<SetupStage> configure(CURL* easy, const HttpExchange& exchange, curl_slist* headers,
                                    curl_slist* proxy_headers, TransferState& state) {
  // Keeping connections and the CA bundle only saves time: a curl that refuses it still sends.
  if (CURLSH* share = thread_curl_share()) set(easy, CURLOPT_SHARE, share);
  set(easy, CURLOPT_MAXAGE_CONN, kMaxIdleSecondsOfReusedConnection);
  set(easy, CURLOPT_CA_CACHE_TIMEOUT, -1L);
  if (!set(easy, CURLOPT_URL, exchange.url.c_str()) || !set(easy, CURLOPT_PROTOCOLS_STR, "http,https") ||
      !set(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) ||
      !set(easy, CURLOPT_FOLLOWLOCATION, 0L) || !set(easy, CURLOPT_NOSIGNAL, 1L) ||
      !set(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) ||
      !set(easy, CURLOPT_PROXY, exchange.proxy.c_str()) ||
      !set(easy, CURLOPT_SSL_VERIFYPEER, 1L) || !set(easy, CURLOPT_SSL_VERIFYHOST, 2L)) {
    return SetupStage::kSession;
  }
  const bool head = exchange.method == "HEAD";
  if (!set(easy, CURLOPT_NOBODY, head ? 1L : 0L)) return SetupStage::kRequest;
  if (exchange.send_body) {
    if (!set(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.body.size())) ||
        !set(easy, CURLOPT_POSTFIELDS, exchange.body.empty() ? "" : exchange.body.data())) {
      return SetupStage::kRequest;
    }
  }
  if (exchange.method != (exchange.send_body ? "POST" : "GET") && !head) {
    if (!set(easy, CURLOPT_CUSTOMREQUEST, std::string(exchange.method).c_str())) return SetupStage::kRequest;
  }
  if (!set(easy, CURLOPT_CONNECTTIMEOUT_MS, exchange.timeout_ms)) return SetupStage::kTimeouts;
  if (!exchange.user.empty() && !exchange.password.empty()) {
    if (!set(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC)) ||
        !set(easy, CURLOPT_USERNAME, exchange.user.c_str()) ||
        !set(easy, CURLOPT_PASSWORD, exchange.password.c_str())) {
      return SetupStage::kCredentials;
    }
  }
  if (!exchange.proxy_user.empty() && !exchange.proxy_password.empty()) {
    if (!set(easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC)) ||
        !set(easy, CURLOPT_PROXYUSERNAME, exchange.proxy_user.c_str()) ||
        !set(easy, CURLOPT_PROXYPASSWORD, exchange.proxy_password.c_str())) {
      return SetupStage::kCredentials;
    }
  }
  if (!set(easy, CURLOPT_HTTPHEADER, headers) || !set(easy, CURLOPT_PROXYHEADER, proxy_headers)) {
    return SetupStage::kHeaders;
  }
  if (!set(easy, CURLOPT_PREREQFUNCTION, on_request_start) || !set(easy, CURLOPT_PREREQDATA, &state) ||
      !set(easy, CURLOPT_HEADERFUNCTION, on_header_line) || !set(easy, CURLOPT_HEADERDATA, &state) ||
      !set(easy, CURLOPT_WRITEFUNCTION, on_body_bytes) || !set(easy, CURLOPT_WRITEDATA, &state) ||
      !set(easy, CURLOPT_XFERINFOFUNCTION, on_progress) || !set(easy, CURLOPT_XFERINFODATA, &state) ||
      !set(easy, CURLOPT_NOPROGRESS, 0L)) {
    return SetupStage::kRequest;
  }
  return std::nullopt;
}

ExchangeOutcome outcome_of(CURLcode code, bool stalled, const TransferState& state) {
  const bool sent = state.requests_started > 0;
  if (code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL) {
    if (!sent) return ExchangeOutcome::kBadUrl;
  }
  if (!sent) return ExchangeOutcome::kNotSent;
  if (!state.headers_complete) return ExchangeOutcome::kNoHeaders;
  if (state.body_too_large) return ExchangeOutcome::kBodyTooLarge;
  if (stalled || code != CURLE_OK) return ExchangeOutcome::kBodyBroken;
  return ExchangeOutcome::kComplete;
}

// Runs the transfer until it ends, stalls or outlives the deadline; true unless it ended.
bool run_until_done_or_stalled(CURLM* multi, TransferState& state, Clock::time_point deadline, CURLcode& code) {
  code = CURLE_OK;
  auto events_due = Clock::now() + kEventsInterval;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      return false;
    }
    if (running == 0) break;
    const auto now = Clock::now();
    if (now >= deadline || state.pace.stalled(now)) return true;
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(kEventsInterval.count()), nullptr);
    // The window repaints and takes Esc or a close while the answer is awaited, the one
    // time a request blocks it for long. Never after the answer is in: the next request
    // of a grab would go out later, and other workers race for the same task.
    if (Clock::now() >= events_due) {
      process_pending_events();
      events_due = Clock::now() + kEventsInterval;
    }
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
  TransferState state{.pace = TransferPace(std::chrono::milliseconds(exchange.timeout_ms), Clock::now())};
  state.result = &result;

  const MultiLease multi;
  if (multi.get() == nullptr) {
    result.setup_stage = SetupStage::kSession;
    return result;
  }
  std::unique_ptr<CURL, EasyCleanup> easy(curl_easy_init());
  if (!easy) {
    result.setup_stage = SetupStage::kRequest;
    return result;
  }
  state.easy = easy.get();
  std::unique_ptr<curl_slist, ListCleanup> headers(build_header_list(exchange.header_lines));
  std::unique_ptr<curl_slist, ListCleanup> proxy_headers(curl_slist_append(nullptr, kSuppressedProxyHeader));
  if (!headers || !proxy_headers) {
    result.setup_stage = SetupStage::kHeaders;
    return result;
  }
  if (const auto failed = configure(easy.get(), exchange, headers.get(), proxy_headers.get(), state)) {
    result.setup_stage = *failed;
    return result;
  }
  if (curl_multi_add_handle(multi.get(), easy.get()) != CURLM_OK) {
    result.setup_stage = SetupStage::kRequest;
    return result;
  }

  CURLcode code = CURLE_OK;
  const bool stalled = run_until_done_or_stalled(multi.get(), state, exchange.deadline, code);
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
