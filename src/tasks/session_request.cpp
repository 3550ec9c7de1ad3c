#include "tasks/session_request.h"

#include "net/cookie_text.h"
#include "net/http_request.h"
#include "text/text_numbers.h"

namespace qtf {
namespace {

// What a request writes when it ends, held apart from the coroutine that awaits it: a
// coroutine destroyed while it waits leaves the end nothing of its own to write into.
struct RequestOutcome {
  std::coroutine_handle<> awaiting;  // empty once resumed or destroyed
  HttpResponse response;
};

// Suspends the awaiting coroutine until the request's answer is in; the session's
// cookies and the status text are written when it goes on.
class RequestAwaiter {
 public:
  RequestAwaiter(RequestLoop& loop, HttpRequestParams params, Text& session_cookies, Text* status_text,
                 Text* failure_cause)
      : loop_(loop),
        params_(std::move(params)),
        session_cookies_(session_cookies),
        status_text_(status_text),
        failure_cause_(failure_cause),
        outcome_(std::make_shared<RequestOutcome>()) {}
  RequestAwaiter(const RequestAwaiter&) = delete;
  RequestAwaiter& operator=(const RequestAwaiter&) = delete;
  ~RequestAwaiter() { outcome_->awaiting = {}; }

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> awaiting) {
    outcome_->awaiting = awaiting;
    params_.cookie_text = session_cookies_;
    // The end runs from the loop's top, never inside this call.
    start_http_request(loop_, std::move(params_), [outcome = outcome_](HttpResponse response) {
      outcome->response = std::move(response);
      if (const std::coroutine_handle<> awaiting = std::exchange(outcome->awaiting, {})) awaiting.resume();
    });
  }
  Text await_resume() {
    HttpResponse& response = outcome_->response;
    if (!response.merged_cookies.empty()) merge_cookies(session_cookies_, response.merged_cookies);
    if (status_text_ != nullptr) *status_text_ = response.status_text;
    if (failure_cause_ != nullptr) *failure_cause_ = response.failure_cause;
    return std::move(response.page);
  }

 private:
  RequestLoop& loop_;
  HttpRequestParams params_;
  Text& session_cookies_;
  Text* status_text_;
  Text* failure_cause_;
  std::shared_ptr<RequestOutcome> outcome_;
};

Async<Text> session_request(RequestLoop& loop, Text& session_cookies, Text url, HttpMethod method, Text body,
                            Text* status_text, Text* failure_cause, int timeout_seconds) {
  HttpRequestParams params;
  params.url = std::move(url);
  params.method = method;
  params.body = std::move(body);
  params.timeout_seconds = timeout_seconds;
  co_return co_await RequestAwaiter(loop, std::move(params), session_cookies, status_text, failure_cause);
}

}  // namespace

bool service_failed(const Text& status_text) { return to_integer(status_text) >= 500; }

Text status_with_cause(const Text& status_text, const Text& failure_cause) {
  if (failure_cause.empty()) return status_text;
  Text text = status_text;
  text += "\xA3\xA8";  // （
  text += failure_cause;
  text += "\xA3\xA9";  // ）
  return text;
}

Async<Text> session_get(RequestLoop& loop, Text& session_cookies, Text url, Text* status_text, Text* failure_cause,
                        int timeout_seconds) {
  return session_request(loop, session_cookies, std::move(url), HttpMethod::kGet, {}, status_text, failure_cause,
                         timeout_seconds);
}

Async<Text> session_post(RequestLoop& loop, Text& session_cookies, Text url, Text body, int timeout_seconds) {
  return session_request(loop, session_cookies, std::move(url), HttpMethod::kPost, std::move(body), nullptr, nullptr,
                         timeout_seconds);
}

// Shared with the request's end, which may come after the EarlyGet is gone.
struct EarlyGet::State {
  Text merged_cookies;  // what the answer merged into the session's cookies as sent
  Text page;
  bool ended = false;
  std::coroutine_handle<> waiting;
};

EarlyGet::EarlyGet(RequestLoop& loop, const Text& session_cookies, Text url, int timeout_seconds)
    : state_(std::make_shared<State>()) {
  HttpRequestParams params;
  params.url = std::move(url);
  params.timeout_seconds = timeout_seconds;
  params.cookie_text = session_cookies;
  start_http_request(loop, std::move(params), [state = state_](HttpResponse response) {
    state->page = std::move(response.page);
    state->merged_cookies = std::move(response.merged_cookies);
    state->ended = true;
    if (const std::coroutine_handle<> waiting = std::exchange(state->waiting, {})) waiting.resume();
  });
}

Async<Text> EarlyGet::page() {
  struct Ended {
    State& state;
    // Destroyed while it waits: the end finds no one to resume.
    ~Ended() { state.waiting = {}; }
    bool await_ready() const noexcept { return state.ended; }
    void await_suspend(std::coroutine_handle<> awaiting) const noexcept { state.waiting = awaiting; }
    void await_resume() const noexcept {}
  };
  const std::shared_ptr<State> state = state_;
  co_await Ended{*state};
  co_return state->page;
}

void EarlyGet::merge_cookies_into(Text& session_cookies) const {
  if (state_->merged_cookies.empty()) return;
  Text newer = state_->merged_cookies;
  merge_cookies(session_cookies, newer);
}

}  // namespace qtf
