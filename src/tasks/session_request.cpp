#include "tasks/session_request.h"

#include "net/cookie_text.h"
#include "net/http_request.h"
#include "text/text_numbers.h"

namespace qtf {
namespace {

// Suspends the awaiting coroutine until the request's answer is in.
class RequestAwaiter {
 public:
  RequestAwaiter(RequestLoop& loop, HttpRequestParams params) : loop_(loop), params_(std::move(params)) {}

  bool await_ready() const noexcept { return false; }
  // False when the request failed before anything was sent: the coroutine goes on at once.
  bool await_suspend(std::coroutine_handle<> awaiting) {
    start_http_request(loop_, std::move(params_), [this, awaiting](Text page) {
      page_ = std::move(page);
      if (suspended_) {
        awaiting.resume();
      } else {
        ended_early_ = true;
      }
    });
    suspended_ = !ended_early_;
    return suspended_;
  }
  Text await_resume() { return std::move(page_); }

 private:
  RequestLoop& loop_;
  HttpRequestParams params_;
  Text page_;
  bool suspended_ = false;
  bool ended_early_ = false;
};

Async<Text> session_request(RequestLoop& loop, Text& session_cookies, Text url, HttpMethod method, Text body,
                            Text* status_text, Text* failure_cause = nullptr) {
  HttpRequestParams params;
  params.url = std::move(url);
  params.method = method;
  params.body = std::move(body);
  params.cookie_text = &session_cookies;
  params.status_text = status_text;
  params.failure_cause = failure_cause;
  co_return co_await RequestAwaiter(loop, std::move(params));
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

Async<Text> session_get(RequestLoop& loop, Text& session_cookies, Text url, Text* status_text,
                        Text* failure_cause) {
  return session_request(loop, session_cookies, std::move(url), HttpMethod::kGet, {}, status_text, failure_cause);
}

Async<Text> session_post(RequestLoop& loop, Text& session_cookies, Text url, Text body) {
  return session_request(loop, session_cookies, std::move(url), HttpMethod::kPost, std::move(body), nullptr);
}

// Shared with the request's end, which may come after the EarlyGet is gone.
struct EarlyGet::State {
  Text cookies;         // the session's as sent; the answer's merge into this copy
  Text merged_cookies;  // what the answer merged into it
  Text page;
  bool ended = false;
  std::coroutine_handle<> waiting;
};

EarlyGet::EarlyGet(RequestLoop& loop, const Text& session_cookies, Text url) : state_(std::make_shared<State>()) {
  state_->cookies = session_cookies;
  HttpRequestParams params;
  params.url = std::move(url);
  params.cookie_text = &state_->cookies;
  params.merged_cookies = &state_->merged_cookies;
  start_http_request(loop, std::move(params), [state = state_](Text page) {
    state->page = std::move(page);
    state->ended = true;
    if (const std::coroutine_handle<> waiting = std::exchange(state->waiting, {})) waiting.resume();
  });
}

Async<Text> EarlyGet::page() {
  struct Ended {
    State& state;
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
