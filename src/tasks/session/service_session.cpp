#include "tasks/session/service_session.h"

#include <coroutine>
#include <utility>

#include "net/cookie_text.h"
#include "net/http_request.h"
#include "text/text_numbers.h"

namespace qtf {

// Held apart from the coroutine that awaits it: a coroutine destroyed while it waits
// leaves the end nothing of its own to write into.
struct SentRequest {
  bool ended = false;
  std::coroutine_handle<> waiting;  // empty until awaited, and once resumed or destroyed
  Answer answer;
  Text merged_cookies;  // what the answer merged into the session's cookies as sent
};

namespace {

// Suspends the awaiting coroutine until the request has ended.
class Ended {
 public:
  explicit Ended(SentRequest& sent) : sent_(sent) {}
  Ended(const Ended&) = delete;
  Ended& operator=(const Ended&) = delete;
  // Destroyed while it waits: the end finds no one to resume.
  ~Ended() { sent_.waiting = {}; }

  bool await_ready() const noexcept { return sent_.ended; }
  void await_suspend(std::coroutine_handle<> awaiting) const noexcept { sent_.waiting = awaiting; }
  void await_resume() const noexcept {}

 private:
  SentRequest& sent_;
};

Answer answer_of(HttpResponse& response) {
  return {.page = std::move(response.page),
          .status_code = response.status_code,
          .retry_after = std::move(response.retry_after),
          .status_text = std::move(response.status_text),
          .failure_cause = std::move(response.failure_cause)};
}

}  // namespace

bool Answer::service_failed() const { return to_integer(status_text) >= 500; }

Text Answer::status_with_cause() const {
  if (failure_cause.empty()) return status_text;
  Text text = status_text;
  text += "\xA3\xA8";  // （
  text += failure_cause;
  text += "\xA3\xA9";  // ）
  return text;
}

ServiceSession::ServiceSession(RequestLoop& loop, Text site_address)
    : ServiceSession(loop, std::move(site_address), Text(), 0) {}

ServiceSession::ServiceSession(RequestLoop& loop, Text site_address, Text cookies, int timeout_seconds)
    : loop_(loop),
      site_address_(std::move(site_address)),
      cookies_(std::move(cookies)),
      timeout_seconds_(timeout_seconds) {}

ServiceSession ServiceSession::with_cookies(Text cookies) const {
  return ServiceSession(loop_, site_address_, std::move(cookies), timeout_seconds_);
}

void ServiceSession::log_in(Text account_name) { login_ = {.account_name = std::move(account_name), .lost = false}; }

Async<Answer> ServiceSession::get(Text path) { return request(HttpMethod::kGet, std::move(path), {}); }

Async<Answer> ServiceSession::post(Text path, Text body) {
  return request(HttpMethod::kPost, std::move(path), std::move(body));
}

Prefetch ServiceSession::prefetch(Text path) { return Prefetch(*this, send(HttpMethod::kGet, std::move(path), {})); }

std::shared_ptr<SentRequest> ServiceSession::send(HttpMethod method, Text path, Text body) {
  auto sent = std::make_shared<SentRequest>();
  HttpRequestParams params;
  params.url = site_address_ + path;
  params.method = method;
  params.body = std::move(body);
  params.cookie_text = cookies_;
  params.timeout_seconds = timeout_seconds_;
  // The end runs from the loop's top, never inside this call.
  start_http_request(loop_, std::move(params), [sent](HttpResponse response) {
    sent->answer = answer_of(response);
    sent->merged_cookies = std::move(response.merged_cookies);
    sent->ended = true;
    if (const std::coroutine_handle<> waiting = std::exchange(sent->waiting, {})) waiting.resume();
  });
  return sent;
}

Async<Answer> ServiceSession::request(HttpMethod method, Text path, Text body) {
  const std::shared_ptr<SentRequest> sent = send(method, std::move(path), std::move(body));
  co_await Ended(*sent);
  merge_answer_cookies(*sent);
  co_return std::move(sent->answer);
}

void ServiceSession::merge_answer_cookies(const SentRequest& sent) {
  if (sent.merged_cookies.empty()) return;
  Text newer = sent.merged_cookies;
  merge_cookies(cookies_, newer);
}

Async<Answer> Prefetch::answer() {
  const std::shared_ptr<SentRequest> sent = sent_;
  co_await Ended(*sent);
  co_return sent->answer;
}

void Prefetch::merge_cookies() { session_.merge_answer_cookies(*sent_); }

}  // namespace qtf
