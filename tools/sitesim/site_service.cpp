#include "site_service.h"

#include <algorithm>
#include <random>
#include <string_view>

#include "site_pages.h"
#include "text/url_codec.h"
#include "wire_text.h"

namespace qtf::sim {
namespace {

constexpr char kGbkHtml[] = "text/html; charset=gb2312";
constexpr char kUtf8Html[] = "text/html; charset=utf-8";

struct Session {
  bool valid = false;
  std::string account_name;  // what the member page shows
};

// From "Cookie: a=1; ASP.NET_SessionId=abc" it returns abc; the first match wins, and no match
// gives an empty string.
std::string session_cookie_of(const RecordedRequest& req) {
  const std::string_view wanted = "ASP.NET_SessionId";
  for (const std::string& header_line : req.header_lines) {
    const std::string line = header_value({header_line}, "Cookie");  // "" for other lines
    std::string_view pairs = line;
    while (!pairs.empty()) {
      const std::size_t semicolon = pairs.find(';');
      std::string_view pair = pairs.substr(0, semicolon);
      while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
      // Demanding "=" right after the name keeps a longer cookie name with the same beginning from
      // matching.
      if (pair.substr(0, wanted.size()) == wanted && pair.substr(wanted.size(), 1) == "=") {
        return std::string(pair.substr(wanted.size() + 1));
      }
      // Without this exit npos + 1 would wrap to 0, nothing would be removed and the loop would
      // never end.
      if (semicolon == std::string_view::npos) break;
      pairs.remove_prefix(semicolon + 1);
    }
  }
  return {};
}

Session session_of(SimState& state, const RecordedRequest& req) {
  const std::string id = session_cookie_of(req);
  std::lock_guard lock(state.mutex);
  const Scenario& s = state.scenario;
  // Expiry is tested before both session lists, so it also shuts out sessions issued by log_in,
  // without deleting them.
  if (id.empty() || s.session_expired) return {};
  if (s.preset_sessions.count(id)) return {true, s.account_name};
  const auto issued = state.issued_sessions.find(id);
  if (issued == state.issued_sessions.end()) return {};
  // The scenario's own user is shown under account_name; any other accepted user is shown under
  // the name given at login.
  return {true, issued->second == s.login_user ? s.account_name : issued->second};
}

// A query field as the client wrote it, split at the first '=' only, so a value such
// as cookie=a=b keeps its own '='.
std::string query_field(const RecordedRequest& req, std::string_view name) {
  const std::string target = req.target();
  const std::size_t question = target.find('?');
  if (question == std::string::npos) return {};
  return form_field(std::string_view(target).substr(question + 1), name);
}

std::string new_session_id() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz012345";
  // One generator per thread, because connections are served in parallel and the generator is not
  // made for shared use.
  thread_local std::mt19937 random{std::random_device{}()};
  std::string id;
  // The alphabet has 26 letters and 6 digits, so the remainder 0 to 31 reaches each of them and
  // never the closing NUL.
  for (int i = 0; i < 24; ++i) id += kAlphabet[random() % 32];
  return id;
}

// Cookie values stay within the token characters; anything else is percent-encoded.
std::string cookie_safe(std::string_view value) {
  return percent_escape(value, kAsciiLettersAndDigits | ByteClass("-_."));
}

ServiceAnswer page(std::string body, const char* content_type, int status = 200) {
  return {.status = status, .content_type = content_type, .body = std::move(body)};
}

// Only the user name decides; the password is not looked at. An empty name is refused even with
// accept_any_login, and a refusal is the login form with status 200.
ServiceAnswer log_in(SimState& state, const std::string& user) {
  bool accepted = false;
  {
    std::lock_guard lock(state.mutex);
    accepted = !user.empty() && (state.scenario.accept_any_login || user == state.scenario.login_user);
  }
  if (!accepted) return page(login_page("用户名或密码错误，请重新输入"), kGbkHtml);
  const std::string session = new_session_id();
  {
    std::lock_guard lock(state.mutex);
    state.issued_sessions[session] = user;
  }
  ServiceAnswer answer = page("<html><body><a href=\"/member/\">/member/</a></body></html>", kUtf8Html, 302);
  // Two headers share one name, so the headers must stay a list and not become a map.
  answer.headers = {{"Location", "/member/"},
                    {"Set-Cookie", "ASP.NET_SessionId=" + session + "; path=/; HttpOnly"},
                    {"Set-Cookie", "qtf_user=" + cookie_safe(user) + "; path=/"}};
  return answer;
}

// Why a post-back does not take the task; "" when it does.
std::string refusal_of(const Scenario& s, const std::string& task_id, const std::string& form) {
  // The first failed test names the reason, so a taken task is reported as taken even when the
  // form is stale too.
  if (s.taken_tasks.count(task_id)) return "该任务已被其它接手接走";
  // An empty grabbable_tasks sets no limit; otherwise the task must be in it.
  if (!s.grabbable_tasks.empty() && !s.grabbable_tasks.count(task_id)) return "抢单失败，请稍后再试";
  if (form_field(form, "__VIEWSTATE") != s.view_state ||
      form_field(form, "__VIEWSTATEGENERATOR") != s.view_state_generator) {
    return "页面已过期，请重新打开";
  }
  const std::string buyer = form_field(form, "ridBuyer2");
  const bool known_buyer = std::any_of(s.buyers.begin(), s.buyers.end(),
                                       [&](const SimBuyer& b) { return b.id == buyer; });
  if (buyer.empty() || !known_buyer) return "请选择接单买号";
  if (form_field(form, "hidBuyer") != "1" || form_field(form, "dosubmit").empty()) return "提交参数错误";
  return {};
}

// Puts the tasks the release has made appear by now into the hall; under state.mutex.
void release_due_tasks(SimState& state, std::chrono::steady_clock::time_point now) {
  Scenario& s = state.scenario;
  if (state.release_in_play != s.release) {
    state.release_in_play = s.release;
    state.released.clear();
    state.upcoming.clear();
    state.release_days_drawn = 0;
  }
  if (!s.release || s.release->day_length <= std::chrono::steady_clock::duration::zero()) return;
  const TaskRelease& release = *s.release;
  while (release.day_start + state.release_days_drawn * release.day_length <= now) {
    const auto day = release_times(release, state.release_days_drawn++);
    state.upcoming.insert(state.upcoming.end(), day.begin(), day.end());
  }
  for (; !state.upcoming.empty() && state.upcoming.front() <= now; state.upcoming.pop_front()) {
    const std::string id = std::to_string(release.first_id + static_cast<long long>(state.released.size()));
    state.released.push_back({.id = id, .released_at = state.upcoming.front()});
    s.tasks.insert(s.tasks.begin(), {id, release.price, release.reward});
  }
}

ServiceAnswer post_back(SimState& state, const RecordedRequest& req) {
  const std::string task_id = query_field(req, "itemId");
  std::string refusal;
  {
    std::lock_guard lock(state.mutex);
    Scenario& s = state.scenario;
    refusal = refusal_of(s, task_id, req.body);
    if (refusal.empty()) {
      state.grabbed_tasks.push_back(task_id);
      const auto released = std::find_if(state.released.begin(), state.released.end(),
                                         [&](const ReleasedTask& t) { return t.id == task_id; });
      if (released != state.released.end()) {
        released->taken_by = session_cookie_of(req);
        released->taken_at = req.received_at;
      }
      if (s.remove_grabbed_tasks || released != state.released.end()) {
        std::erase_if(s.tasks, [&](const SimTask& t) { return t.id == task_id; });
        s.taken_tasks.insert(task_id);
      }
    }
  }
  return page(post_back_answer(refusal.empty(), refusal), kUtf8Html);
}

ServiceAnswer redirect(const RecordedRequest& req) {
  std::string code = query_field(req, "code");
  if (code.empty()) code = "302";
  // Also protects std::stoi below, which would throw on text that is not a number.
  if (code != "301" && code != "302" && code != "303" && code != "307") {
    return page("<html><body>unsupported redirect code</body></html>", kUtf8Html, 400);
  }
  ServiceAnswer answer = page("<html><body>moved</body></html>", kUtf8Html, std::stoi(code));
  // This assignment replaces the whole list, so the cookie has to be added after it. For
  // cookie=a=b the added header is "a=b; path=/".
  answer.headers = {{"Location", query_field(req, "to")}};
  const std::string cookie = query_field(req, "cookie");
  if (!cookie.empty()) answer.headers.emplace_back("Set-Cookie", cookie + "; path=/");
  return answer;
}

ServiceAnswer task_hall(SimState& state) {
  std::lock_guard lock(state.mutex);
  const Scenario& s = state.scenario;
  // The override goes out as it stands and its type names no charset, leaving the client to work
  // that out.
  if (!s.task_hall_override.empty()) return page(s.task_hall_override, "text/html");
  const bool gbk = s.charset == PageCharset::kGbkDeclaredGb2312;
  return page(task_hall_page(s.tasks, s.charset), gbk ? kGbkHtml : kUtf8Html);
}

// Problems are told in msg with status 200, including a missing login.
ServiceAnswer check_task(SimState& state, const RecordedRequest& req) {
  std::string msg = "请先登录";
  // session_of takes the lock itself, so it has to finish before the lock below.
  if (session_of(state, req).valid) {
    std::lock_guard lock(state.mutex);
    const Scenario& s = state.scenario;
    const auto listed = s.check_msg.find(form_field(req.body, "itemId"));
    // buyer_choice looks for this mark when buyer_form_after_check is on.
    state.checked_tasks.insert(form_field(req.body, "itemId"));
    if (form_field(req.body, "action") != "checkRobTask") {
      msg = "参数错误";
    } else if (listed != s.check_msg.end()) {
      msg = listed->second;
    } else {
      msg = s.default_check_msg;
    }
  }
  return page(check_answer(msg), "text/plain; charset=utf-8");
}

ServiceAnswer buyer_choice(SimState& state, const RecordedRequest& req) {
  const std::string task_id = query_field(req, "itemId");
  std::lock_guard lock(state.mutex);
  const Scenario& s = state.scenario;
  // Tested before taken_tasks, so an unchecked task gets this notice even if it is already gone.
  if (s.buyer_form_after_check && !state.checked_tasks.count(task_id)) {
    return page(gbk_from_utf8("<html><body>请先领取任务</body></html>"), kGbkHtml);
  }
  return page(s.taken_tasks.count(task_id) ? task_taken_page() : buyer_choice_page(s, task_id), kGbkHtml);
}

}  // namespace

std::string_view reason_phrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Unknown";
  }
}

ServiceAnswer answer_request(SimState& state, const RecordedRequest& req) {
  {
    std::lock_guard lock(state.mutex);
    release_due_tasks(state, req.received_at);
  }
  std::string method = req.method();
  if (method == "HEAD") method = "GET";
  const std::string target = req.target();
  const std::string path = form_decode(std::string_view(target).substr(0, target.find('?')));
  const auto member_only = [&](auto&& member_page) {
    return session_of(state, req).valid ? member_page() : page(login_page(""), kGbkHtml);
  };

  if (path == "/login" && method == "GET") {
    if (query_field(req, "auto") == "1") return log_in(state, query_field(req, "user"));
    std::string user;
    {
      std::lock_guard lock(state.mutex);
      user = state.scenario.login_page_user;
    }
    return user.empty() ? page(login_page(""), kGbkHtml) : log_in(state, user);
  }
  if (path == "/login" && method == "POST") return log_in(state, form_field(req.body, "user"));
  if (path == "/member/" && method == "GET") {
    const Session session = session_of(state, req);
    return page(session.valid ? member_page(session.account_name) : login_page(""), kGbkHtml);
  }
  if (path == "/member/taskHall/" && method == "GET") return member_only([&] { return task_hall(state); });
  if (path == "/Ajax/Task.ashx" && method == "POST") return check_task(state, req);
  if (path == "/member/view/choiceBuyer.aspx" && method == "GET") {
    return member_only([&] { return buyer_choice(state, req); });
  }
  if (path == "/member/view/choiceBuyer.aspx" && method == "POST") {
    return member_only([&] { return post_back(state, req); });
  }
  if (path == "/redirect" && (method == "GET" || method == "POST" || method == "PUT")) return redirect(req);
  // A notification service: the push is in the record; the answer only says it arrived.
  if ((path == "/push" || path.starts_with("/push/")) && method == "POST") return page("{}", "application/json");
  return page("<html><body>404</body></html>", kUtf8Html, 404);
}

// kUntilClose leaves out the length and kLengthKeepOpen leaves out "Connection: close"; the
// remaining framing sends both.
std::string answer_head(const ServiceAnswer& answer, const std::vector<std::string>& extra_lines, Framing framing) {
  std::string out = "HTTP/1.1 " + std::to_string(answer.status) + " " + std::string(reason_phrase(answer.status)) + "\r\n";
  if (framing != Framing::kUntilClose) out += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
  if (!answer.content_type.empty()) out += "Content-Type: " + answer.content_type + "\r\n";
  for (const auto& [name, value] : answer.headers) out += name + ": " + value + "\r\n";
  for (const std::string& line : extra_lines) out += line + "\r\n";
  if (framing != Framing::kLengthKeepOpen) out += "Connection: close\r\n";
  // The head ends in an empty line, and SiteServer::answer relies on that when it cuts the last 4
  // bytes to trickle a head.
  return out + "\r\n";
}

}  // namespace qtf::sim
