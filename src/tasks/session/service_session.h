// The session with the service: what every request shares (the request loop, the site,
// the cookie text and the time-out), made once by the program, and who is logged in. Each
// call passes only what varies and gets one Answer back. The requests run on the loop
// beside the window; awaiting one suspends the workflow until the answer is in.
//
//   ServiceSession session(loop, "http://www.localhost:18080");
//   Answer hall = co_await session.get("/member/taskHall/");          // hall.page, hall.status_code
//   Answer check = co_await session.post("/Ajax/Task.ashx", "action=checkRobTask&itemId=17");
//   Prefetch early = session.prefetch(buyer_path);   // sent now, beside the next request
//   Answer buyer = co_await early.answer();  early.merge_cookies();
#pragma once

#include <memory>

#include "net/http_method.h"
#include "tasks/session/async.h"
#include "tasks/session/login_state.h"
#include "text/text_types.h"

namespace qtf {

class RequestLoop;
class Prefetch;
struct SentRequest;  // a request of the session under way, shared with its end

// What the service answered to one request of the session.
struct Answer {
  Text page;            // the body as code page 936 text; empty on failure
  int status_code = 0;  // the HTTP status: 200, 429, 503, ...; 0 when no answer came
  Text retry_after;     // the answer's Retry-After as sent; empty without one
  Text status_text;     // "200 OK", or the request's numbered error text
  Text failure_cause;   // with a numbered error text, libcurl's cause in words; else empty

  // The service did not answer: a numbered error text of the request routine, or a server
  // error (5xx).
  bool service_failed() const;
  // The status text with the failure's cause after it, e.g. "711 发送请求失败!（连接被拒绝）".
  Text status_with_cause() const;
};

class ServiceSession {
 public:
  // site_address: scheme, host and optional port, no trailing slash.
  ServiceSession(RequestLoop& loop, Text site_address);
  ServiceSession(const ServiceSession&) = delete;
  ServiceSession& operator=(const ServiceSession&) = delete;

  // A session on the same loop and site, with the same time-out, but cookies of its own and
  // nobody logged in: the login's check of cookies that are not yet the session's.
  ServiceSession with_cookies(Text cookies) const;

  RequestLoop& loop() const { return loop_; }
  const Text& site_address() const { return site_address_; }
  // The cookie text every request sends; each answer's cookies are merged into it.
  const Text& cookies() const { return cookies_; }
  void set_cookies(Text cookies) { cookies_ = std::move(cookies); }
  // Each request's time-out in seconds, as HttpRequestParams has it (0: 30 s).
  int timeout_seconds() const { return timeout_seconds_; }
  void set_timeout_seconds(int seconds) { timeout_seconds_ = seconds; }

  // GET of site_address + path; sent when awaited, its cookies merged when it ends.
  Async<Answer> get(Text path);
  // POST of the form body to site_address + path, likewise.
  Async<Answer> post(Text path, Text body);
  // A GET sent at once, to be awaited later while another request is in flight.
  Prefetch prefetch(Text path);

  const LoginState& login() const { return login_; }
  // The member page showed this account after a login: the session holds.
  void log_in(Text account_name);
  // Hosting found the session lost, or alive again.
  void set_lost(bool lost) { login_.lost = lost; }

 private:
  friend class Prefetch;

  ServiceSession(RequestLoop& loop, Text site_address, Text cookies, int timeout_seconds);
  // Starts the request now, with the cookies as they are now.
  std::shared_ptr<SentRequest> send(HttpMethod method, Text path, Text body);
  Async<Answer> request(HttpMethod method, Text path, Text body);
  // What the answer merged into the cookies it was sent with, merged into the session's.
  void merge_answer_cookies(const SentRequest& sent);

  RequestLoop& loop_;
  Text site_address_;
  Text cookies_;
  int timeout_seconds_ = 0;
  LoginState login_;
};

// A GET of the session sent at once and awaited later. Its answer's cookies join the
// session only through merge_cookies, so that the caller merges answers in the order it
// chooses. Dropped unawaited, the request still ends on the loop, and its answer is
// thrown away. The session must outlive it.
class Prefetch {
 public:
  // The answer, once it is in (at once when it already is).
  Async<Answer> answer();
  // The cookies the answer set, merged into the session's as the request would have.
  void merge_cookies();

 private:
  friend class ServiceSession;
  Prefetch(ServiceSession& session, std::shared_ptr<SentRequest> sent) : session_(session), sent_(std::move(sent)) {}

  ServiceSession& session_;
  std::shared_ptr<SentRequest> sent_;
};

}  // namespace qtf
