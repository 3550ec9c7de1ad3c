#include "net/http_exchange.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <new>
#include <optional>

#include "net/content_decoding.h"
#include "net/http_exchange_options.h"
#include "net/http_failure_text.h"
#include "net/http_header_block.h"
#include "net/transfer_pace.h"

namespace qtf {

namespace {

using Clock = std::chrono::steady_clock;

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

template <typename T>
bool set(CURL* easy, CURLoption option, T value) {
  return curl_easy_setopt(easy, option, value) == CURLE_OK;
}

// The callbacks that fill in the transfer's state; false when curl refused one.
bool set_callbacks(CURL* easy, TransferState& state) {
  return set(easy, CURLOPT_PREREQFUNCTION, on_request_start) && set(easy, CURLOPT_PREREQDATA, &state) &&
         set(easy, CURLOPT_HEADERFUNCTION, on_header_line) && set(easy, CURLOPT_HEADERDATA, &state) &&
         set(easy, CURLOPT_WRITEFUNCTION, on_body_bytes) && set(easy, CURLOPT_WRITEDATA, &state) &&
         set(easy, CURLOPT_XFERINFOFUNCTION, on_progress) && set(easy, CURLOPT_XFERINFODATA, &state) &&
         set(easy, CURLOPT_NOPROGRESS, 0L);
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

// The exchange as the loop drives it: its handle, what the callbacks fill in, and the
// caller's done.
class ExchangeTransfer final : public LoopTransfer {
 public:
  ExchangeTransfer(const HttpExchange& exchange, std::function<void(ExchangeResult)> done)
      : easy_((init_curl_once(), curl_easy_init())),
        state_{.pace = TransferPace(std::chrono::milliseconds(exchange.timeout_ms), Clock::now())},
        deadline_(exchange.deadline),
        done_(std::move(done)) {
    state_.easy = easy_.get();
    state_.result = &result_;
  }

  // Nothing when the exchange may start, else the stage curl refused.
  std::optional<SetupStage> set_up(const HttpExchange& exchange) {
    if (!easy_) return SetupStage::kRequest;
    headers_.reset(exchange_header_list(exchange.header_lines));
    if (!headers_) return SetupStage::kHeaders;
    if (auto refused = set_exchange_options(easy_.get(), exchange, headers_.get())) return refused;
    if (!set_callbacks(easy_.get(), state_)) return SetupStage::kRequest;
    return std::nullopt;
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
  std::unique_ptr<CURL, EasyCleanup> easy_;  // after the list it sends: cleaned up before it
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
