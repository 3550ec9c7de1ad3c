#include "site_service.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <random>

#include "site_pages.h"
#include "wire_text.h"

namespace qtf::sim {
namespace {

constexpr char kGbkHtml[] = "text/html; charset=gb2312";
constexpr char kUtf8Html[] = "text/html; charset=utf-8";

struct Session {
  bool valid = false;
  std::string account_name;  // what the member page shows
};

std::string session_cookie_of(const httplib::Request& req) {
  const std::string_view wanted = "ASP.NET_SessionId";
  for (std::size_t i = 0; i < req.get_header_value_count("Cookie"); ++i) {
    const std::string line = req.get_header_value("Cookie", i);
    std::string_view pairs = line;
    while (!pairs.empty()) {
      const std::size_t semicolon = pairs.find(';');
      std::string_view pair = pairs.substr(0, semicolon);
      while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
      if (pair.substr(0, wanted.size()) == wanted && pair.substr(wanted.size(), 1) == "=") {
        return std::string(pair.substr(wanted.size() + 1));
      }
      if (semicolon == std::string_view::npos) break;
      pairs.remove_prefix(semicolon + 1);
    }
  }
  return {};
}

Session session_of(SimState& state, const httplib::Request& req) {
  const std::string id = session_cookie_of(req);
  std::lock_guard lock(state.mutex);
  const Scenario& s = state.scenario;
  if (id.empty() || s.session_expired) return {};
  if (s.preset_sessions.count(id)) return {true, s.account_name};
  const auto issued = state.issued_sessions.find(id);
  if (issued == state.issued_sessions.end()) return {};
  return {true, issued->second == s.login_user ? s.account_name : issued->second};
}

// A query field as the client wrote it, split at the first '=' only, so a value such
// as cookie=a=b keeps its own '='.
std::string query_field(const httplib::Request& req, std::string_view name) {
  const std::size_t question = req.target.find('?');
  if (question == std::string::npos) return {};
  return form_field(std::string_view(req.target).substr(question + 1), name);
}

std::string new_session_id() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz012345";
  thread_local std::mt19937 random{std::random_device{}()};
  std::string id;
  for (int i = 0; i < 24; ++i) id += kAlphabet[random() % 32];
  return id;
}

// Cookie values stay within the token characters; anything else is percent-encoded.
std::string cookie_safe(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '_' || c == '.') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

void log_in(SimState& state, const std::string& user, const std::string& password, httplib::Response& res) {
  (void)password;  // the service under simulation never sees a wrong password
  bool accepted = false;
  {
    std::lock_guard lock(state.mutex);
    accepted = !user.empty() && (state.scenario.accept_any_login || user == state.scenario.login_user);
  }
  if (!accepted) {
    res.set_content(login_page("用户名或密码错误，请重新输入"), kGbkHtml);
    return;
  }
  const std::string session = new_session_id();
  {
    std::lock_guard lock(state.mutex);
    state.issued_sessions[session] = user;
  }
  res.status = 302;
  res.set_header("Set-Cookie", "ASP.NET_SessionId=" + session + "; path=/; HttpOnly");
  res.set_header("Set-Cookie", "qtf_user=" + cookie_safe(user) + "; path=/");
  res.set_header("Location", "/member/");
  res.set_content("<html><body><a href=\"/member/\">/member/</a></body></html>", kUtf8Html);
}

// Why a post-back does not take the task; "" when it does.
std::string refusal_of(const Scenario& s, const std::string& task_id, const std::string& form) {
  if (s.taken_tasks.count(task_id)) return "该任务已被其它接手接走";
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

void post_back(SimState& state, const httplib::Request& req, httplib::Response& res) {
  const std::string task_id = query_field(req, "itemId");
  std::string refusal;
  {
    std::lock_guard lock(state.mutex);
    Scenario& s = state.scenario;
    refusal = refusal_of(s, task_id, req.body);
    if (refusal.empty()) {
      state.grabbed_tasks.push_back(task_id);
      if (s.remove_grabbed_tasks) {
        std::erase_if(s.tasks, [&](const SimTask& t) { return t.id == task_id; });
        s.taken_tasks.insert(task_id);
      }
    }
  }
  res.set_content(post_back_answer(refusal.empty(), refusal), kUtf8Html);
}

void redirect(const httplib::Request& req, httplib::Response& res) {
  std::string code = query_field(req, "code");
  if (code.empty()) code = "302";
  if (code != "301" && code != "302" && code != "303" && code != "307") {
    res.status = 400;
    res.set_content("<html><body>unsupported redirect code</body></html>", kUtf8Html);
    return;
  }
  res.status = std::stoi(code);
  res.set_header("Location", query_field(req, "to"));
  const std::string cookie = query_field(req, "cookie");
  if (!cookie.empty()) res.set_header("Set-Cookie", cookie + "; path=/");
  res.set_content("<html><body>moved</body></html>", kUtf8Html);
}

}  // namespace

SiteService::SiteService(SimState& state) : state_(state) {}

SiteService::~SiteService() { stop(); }

int SiteService::start() {
  server_ = std::make_unique<httplib::Server>();
  httplib::Server& server = *server_;
  SimState& state = state_;

  auto login_page_unless_session = [&state](const httplib::Request& req, httplib::Response& res) {
    if (session_of(state, req).valid) return false;
    res.set_content(login_page(""), kGbkHtml);
    return true;
  };

  server.Get("/login", [&state](const httplib::Request& req, httplib::Response& res) {
    if (query_field(req, "auto") == "1") {
      log_in(state, query_field(req, "user"), "", res);
    } else {
      res.set_content(login_page(""), kGbkHtml);
    }
  });
  server.Post("/login", [&state](const httplib::Request& req, httplib::Response& res) {
    log_in(state, form_field(req.body, "user"), form_field(req.body, "password"), res);
  });
  server.Get("/member/", [&state](const httplib::Request& req, httplib::Response& res) {
    const Session session = session_of(state, req);
    res.set_content(session.valid ? member_page(session.account_name) : login_page(""), kGbkHtml);
  });
  server.Get("/member/taskHall/", [&state, login_page_unless_session](const httplib::Request& req,
                                                                      httplib::Response& res) {
    if (login_page_unless_session(req, res)) return;
    std::lock_guard lock(state.mutex);
    const Scenario& s = state.scenario;
    if (!s.task_hall_override.empty()) {
      res.set_content(s.task_hall_override, "text/html");
    } else {
      const bool gbk = s.charset == PageCharset::kGbkDeclaredGb2312;
      res.set_content(task_hall_page(s.tasks, s.charset), gbk ? kGbkHtml : kUtf8Html);
    }
  });
  server.Post("/Ajax/Task.ashx", [&state](const httplib::Request& req, httplib::Response& res) {
    std::string msg = "请先登录";
    if (session_of(state, req).valid) {
      std::lock_guard lock(state.mutex);
      const Scenario& s = state.scenario;
      const auto listed = s.check_msg.find(form_field(req.body, "itemId"));
      if (form_field(req.body, "action") != "checkRobTask") {
        msg = "参数错误";
      } else if (listed != s.check_msg.end()) {
        msg = listed->second;
      } else {
        msg = s.default_check_msg;
      }
    }
    res.set_content(check_answer(msg), "text/plain; charset=utf-8");
  });
  server.Get("/member/view/choiceBuyer\\.aspx", [&state, login_page_unless_session](
                                                    const httplib::Request& req, httplib::Response& res) {
    if (login_page_unless_session(req, res)) return;
    const std::string task_id = query_field(req, "itemId");
    std::lock_guard lock(state.mutex);
    const Scenario& s = state.scenario;
    res.set_content(s.taken_tasks.count(task_id) ? task_taken_page() : buyer_choice_page(s, task_id),
                    kGbkHtml);
  });
  server.Post("/member/view/choiceBuyer\\.aspx", [&state, login_page_unless_session](
                                                     const httplib::Request& req, httplib::Response& res) {
    if (login_page_unless_session(req, res)) return;
    post_back(state, req, res);
  });
  server.Get("/redirect", redirect);
  server.Post("/redirect", redirect);
  server.Put("/redirect", redirect);
  server.set_error_handler(httplib::Server::Handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) {
      res.set_content("<html><body>" + std::to_string(res.status) + "</body></html>", kUtf8Html);
    }
  }));

  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return 0;
  auto ended = std::make_shared<std::atomic<bool>>(false);
  thread_ = std::thread([&server, ended] {
    server.listen_after_bind();
    *ended = true;
  });
  // The server's stop() does nothing until its loop runs, so a stop() right after
  // start() would leave the thread waiting in accept() for good.
  while (!server.is_running() && !*ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port;
}

void SiteService::stop() {
  if (!server_) return;
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

}  // namespace qtf::sim
