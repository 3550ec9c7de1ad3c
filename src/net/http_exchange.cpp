#include "net/http_exchange.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <memory>
#include <new>
#include <optional>

#include "net/content_decoding.h"
#include "net/http_header_block.h"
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

// curl reads the socket once per readiness event; a buffer larger than a task hall page
// takes a whole answer in one read instead of one event loop turn per 16 KB.
constexpr long kReadBufferBytes = 256 * 1024;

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
  bool body_corrupt = false;
  int current_status = 0;
  Text content_encoding;               // of the response whose lines come in
  std::optional<BodyDecoder> decoder;  // from the final response's headers on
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
    state->content_encoding.clear();
    state->current_status = 0;
    if (const auto blank = line.find(' '); blank != std::string_view::npos) {
      std::from_chars(line.data() + blank + 1, line.data() + line.size(), state->current_status);
    }
  }
  if (block.size() + line.size() + 2 > kMaxResponseHeaders) return 0;
  try {
    block.append(line);
    block.append("\r\n");
    if (header_is(line, "Content-Encoding")) {
      // Several lines make one list, as if written on one.
      if (!state->content_encoding.empty()) state->content_encoding += ", ";
      state->content_encoding += line.substr(line.find(':') + 1);
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (line.empty() && (state->current_status < 100 || state->current_status >= 200)) {
    state->headers_complete = true;
    state->result->status_code = state->current_status;
    state->decoder.emplace(content_coding_of(state->content_encoding));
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
  if (announced > static_cast<curl_off_t>(kMaxResponseBody)) {
    state->body_too_large = true;
    return 0;
  }
  // The cap counts decoded bytes: a small compressed body may stand for an endless one.
  if (!state->decoder) state->decoder.emplace(ContentCoding::kIdentity);
  try {
    if (announced > 0) body.reserve(static_cast<std::size_t>(std::min(announced, kMaxBodyReserve)));
    switch (state->decoder->decode(std::string_view(data, size * count), body, kMaxResponseBody)) {
      case BodyDecoder::Result::kDecoded: return size * count;
      case BodyDecoder::Result::kCorrupt: state->body_corrupt = true; return 0;
      case BodyDecoder::Result::kTooLarge: break;
    }
  } catch (const std::bad_alloc&) {
    // Too large for memory is too large.
  }
  state->body_too_large = true;
  return 0;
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
  set(easy, CURLOPT_MAXAGE_CONN, kMaxIdleSecondsOfReusedConnection);
  set(easy, CURLOPT_BUFFERSIZE, kReadBufferBytes);
  set(easy, CURLOPT_CA_CACHE_TIMEOUT, -1L);
  if (!set(easy, CURLOPT_URL, exchange.url.c_str()) || !set(easy, CURLOPT_PROTOCOLS_STR, "http,https") ||
      !set(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) ||
      !set(easy, CURLOPT_FOLLOWLOCATION, 0L) || !set(easy, CURLOPT_NOSIGNAL, 1L) ||
      !set(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) ||
      !set(easy, CURLOPT_PROXY, exchange.proxy.c_str()) ||
      !set(easy, CURLOPT_SSL_VERIFYPEER, 1L) || !set(easy, CURLOPT_SSL_VERIFYHOST, 2L)) {
    return SetupStage::kSession;
  }
  const bool head = exchange.method == HttpMethod::kHead;
  if (!set(easy, CURLOPT_NOBODY, head ? 1L : 0L)) return SetupStage::kRequest;
  if (exchange.send_body) {
    if (!set(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.body.size())) ||
        !set(easy, CURLOPT_POSTFIELDS, exchange.body.empty() ? "" : exchange.body.data())) {
      return SetupStage::kRequest;
    }
  }
  if (exchange.method != (exchange.send_body ? HttpMethod::kPost : HttpMethod::kGet) && !head) {
    if (!set(easy, CURLOPT_CUSTOMREQUEST, method_name(exchange.method).data())) return SetupStage::kRequest;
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
  // A compressed body that came whole must end its stream; one cut short is broken instead.
  const bool whole = code == CURLE_OK && !stalled;
  if (state.body_corrupt || (whole && !state.decoder->finished())) return ExchangeOutcome::kBodyCorrupt;
  if (stalled || code != CURLE_OK) return ExchangeOutcome::kBodyBroken;
  return ExchangeOutcome::kComplete;
}

// libcurl's reason for an exchange that failed, in the worker's words (code page 936);
// curl's own English text where there are none. given_up: the loop ended a stalled or
// overdue transfer. os_errno: the system's error behind a failed connection.
Text failure_cause_of(CURLcode code, bool given_up, long os_errno) {
  if (given_up) return "\xB3\xAC\xCA\xB1";  // 超时
  switch (code) {
    case CURLE_OK: return Text();
    case CURLE_COULDNT_CONNECT:
      if (os_errno == ECONNREFUSED) return "\xC1\xAC\xBD\xD3\xB1\xBB\xBE\xDC\xBE\xF8";  // 连接被拒绝
      if (os_errno == ENETUNREACH || os_errno == EHOSTUNREACH) {
        return "\xCD\xF8\xC2\xE7\xB2\xBB\xBF\xC9\xB4\xEF";  // 网络不可达
      }
      return "\xCE\xDE\xB7\xA8\xC1\xAC\xBD\xD3";  // 无法连接
    case CURLE_OPERATION_TIMEDOUT: return "\xB3\xAC\xCA\xB1";  // 超时
    case CURLE_COULDNT_RESOLVE_HOST:
      return "\xCE\xDE\xB7\xA8\xBD\xE2\xCE\xF6\xD6\xF7\xBB\xFA\xC3\xFB";  // 无法解析主机名
    case CURLE_COULDNT_RESOLVE_PROXY: return "\xCE\xDE\xB7\xA8\xBD\xE2\xCE\xF6\xB4\xFA\xC0\xED";  // 无法解析代理
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE: return "\xD6\xA4\xCA\xE9\xCE\xDE\xD0\xA7";  // 证书无效
    case CURLE_SSL_CONNECT_ERROR: return "\xB0\xB2\xC8\xAB\xC1\xAC\xBD\xD3\xCA\xA7\xB0\xDC";  // 安全连接失败
    case CURLE_GOT_NOTHING:
      return "\xB7\xFE\xCE\xF1\xC6\xF7\xCE\xB4\xB7\xB5\xBB\xD8\xCA\xFD\xBE\xDD";  // 服务器未返回数据
    case CURLE_WEIRD_SERVER_REPLY:
      return "\xB7\xFE\xCE\xF1\xC6\xF7\xD3\xA6\xB4\xF0\xCE\xDE\xB7\xA8\xCA\xB6\xB1\xF0";  // 服务器应答无法识别
    case CURLE_RECV_ERROR:
      if (os_errno == ECONNRESET) return "\xC1\xAC\xBD\xD3\xB1\xBB\xD6\xD8\xD6\xC3";  // 连接被重置
      return "\xBD\xD3\xCA\xD5\xCA\xA7\xB0\xDC";  // 接收失败
    case CURLE_SEND_ERROR: return "\xB7\xA2\xCB\xCD\xCA\xA7\xB0\xDC";  // 发送失败
    case CURLE_PARTIAL_FILE: return "\xCA\xFD\xBE\xDD\xB2\xBB\xCD\xEA\xD5\xFB";  // 数据不完整
    case CURLE_URL_MALFORMAT: return "\xB5\xD8\xD6\xB7\xCE\xDE\xD0\xA7";  // 地址无效
    case CURLE_UNSUPPORTED_PROTOCOL: return "\xB2\xBB\xD6\xA7\xB3\xD6\xB5\xC4\xD0\xAD\xD2\xE9";  // 不支持的协议
    case CURLE_OUT_OF_MEMORY: return "\xC4\xDA\xB4\xE6\xB2\xBB\xD7\xE3";  // 内存不足
    case CURLE_BAD_CONTENT_ENCODING: return "\xCA\xFD\xBE\xDD\xBD\xE2\xD1\xB9\xCA\xA7\xB0\xDC";  // 数据解压失败
    default: break;
  }
  return curl_easy_strerror(code);
}

// The exchange as the loop drives it: its handle, what the callbacks fill in, and the
// caller's done.
class ExchangeTransfer final : public LoopTransfer {
 public:
  ExchangeTransfer(const HttpExchange& exchange, std::function<void(ExchangeResult)> done)
      : easy_(curl_easy_init()),
        state_{.pace = TransferPace(std::chrono::milliseconds(exchange.timeout_ms), Clock::now())},
        deadline_(exchange.deadline),
        done_(std::move(done)) {
    state_.easy = easy_.get();
    state_.result = &result_;
  }

  // Nothing when the exchange may start, else the stage curl refused.
  std::optional<SetupStage> set_up(const HttpExchange& exchange) {
    if (!easy_) return SetupStage::kRequest;
    headers_.reset(build_header_list(exchange.header_lines));
    proxy_headers_.reset(curl_slist_append(nullptr, kSuppressedProxyHeader));
    if (!headers_ || !proxy_headers_) return SetupStage::kHeaders;
    return configure(easy_.get(), exchange, headers_.get(), proxy_headers_.get(), state_);
  }

  // Ends the exchange before it started.
  void refuse(SetupStage stage) {
    result_.setup_stage = stage;
    done_(std::move(result_));
  }

  CURL* easy() const override { return easy_.get(); }
  Clock::time_point next_check() const override { return std::min(deadline_, state_.pace.next_check()); }
  bool given_up(Clock::time_point now) override { return now >= deadline_ || state_.pace.stalled(now); }

  void end(CURLcode code, bool given_up) override {
    result_.outcome = outcome_of(code, given_up, state_);
    long os_errno = 0;
    if (code != CURLE_OK) curl_easy_getinfo(easy_.get(), CURLINFO_OS_ERRNO, &os_errno);
    result_.failure_cause = failure_cause_of(code, given_up, os_errno);
    if (result_.outcome == ExchangeOutcome::kComplete || result_.outcome == ExchangeOutcome::kBodyBroken) {
      char* target = nullptr;
      if (curl_easy_getinfo(easy_.get(), CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target != nullptr) {
        result_.redirect_url = target;
      }
    }
    done_(std::move(result_));
  }

 private:
  std::unique_ptr<curl_slist, ListCleanup> headers_;
  std::unique_ptr<curl_slist, ListCleanup> proxy_headers_;
  std::unique_ptr<CURL, EasyCleanup> easy_;  // after the lists it sends: cleaned up before them
  ExchangeResult result_;
  TransferState state_;
  Clock::time_point deadline_;
  std::function<void(ExchangeResult)> done_;
};

}  // namespace

void start_http_exchange(RequestLoop& loop, const HttpExchange& exchange, std::function<void(ExchangeResult)> done) {
  auto transfer = std::make_unique<ExchangeTransfer>(exchange, std::move(done));
  std::optional<SetupStage> failed = transfer->set_up(exchange);
  if (!failed) {
    std::unique_ptr<LoopTransfer> refused = loop.add(std::move(transfer));
    if (!refused) return;
    transfer.reset(static_cast<ExchangeTransfer*>(refused.release()));
    failed = SetupStage::kRequest;
  }
  // Ends like any other exchange: from the loop's top, not inside this call.
  loop.post([refused = std::shared_ptr<ExchangeTransfer>(std::move(transfer)), stage = *failed] {
    refused->refuse(stage);
  });
}

}  // namespace qtf
