// The requests of the session: its cookies sent and the answer's cookies merged back,
// every other option at its default. They run on the request loop beside the window;
// awaiting one suspends the workflow until the answer is in.
//
//   Text page = co_await session_get(loop, session_cookies, site_address + "/member/taskHall/");
//   Text answer = co_await session_post(loop, session_cookies, url, "action=checkRobTask&itemId=17");
//   EarlyGet early(loop, session_cookies, buyer_url);   // sent now, beside the next request
//   Text page = co_await early.page();  early.merge_cookies_into(session_cookies);
#pragma once

#include <coroutine>
#include <memory>

#include "tasks/async.h"
#include "text/text_types.h"

namespace qtf {

class RequestLoop;

// GET of url; the page as code page 936 text, empty on failure. status_text, when
// given, gets "200 OK" or the request's numbered error text; failure_cause the reason
// for that error in words, when there is one. timeout_seconds as HttpRequestParams has
// it (0: 30 s).
Async<Text> session_get(RequestLoop& loop, Text& session_cookies, Text url, Text* status_text = nullptr,
                        Text* failure_cause = nullptr, int timeout_seconds = 0);
// POST of the form body to url; the answer as text, empty on failure.
Async<Text> session_post(RequestLoop& loop, Text& session_cookies, Text url, Text body, int timeout_seconds = 0);

// Whether a request's status_text says the service did not answer: a numbered error text
// of the request routine, or a server error (5xx).
bool service_failed(const Text& status_text);
// The status text with the failure's cause after it, e.g. "711 发送请求失败!（连接被拒绝）".
Text status_with_cause(const Text& status_text, const Text& failure_cause);

// A GET of the session sent at once and awaited later, while another request is in
// flight. Its answer's cookies join the session only through merge_cookies_into, so
// that the caller merges answers in the order it chooses. Dropped unawaited, the request
// still ends on the loop, and its answer is thrown away.
class EarlyGet {
 public:
  EarlyGet(RequestLoop& loop, const Text& session_cookies, Text url, int timeout_seconds = 0);

  // The page, once the answer is in (at once when it already is).
  Async<Text> page();
  // The cookies the answer set, merged into session_cookies as the request would have.
  void merge_cookies_into(Text& session_cookies) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace qtf
