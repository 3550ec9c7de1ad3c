#include "app/login/login_flow.h"

#include <QTimer>
#include <utility>

#include "login_pipe/browser_cookies.h"
#include "widgets/shown_text.h"
#include "widgets/system_texts.h"
#include "tasks/session/member_page.h"

namespace qtf {
namespace {

// How long the status bar tells that the login window ended unexpectedly.
constexpr int kEndedNoticeMs = 30000;

// Captured cookies the member page accepted become the session's.
void take_cookies(LoginSession& login, const Text& cookies, const Text& kept_names) {
  login.session.set_cookies(cookies);
  login.kept_cookie_names = kept_names;
}

// The check's outcome, from the top of the loop. A window that has gone since (closed,
// crashed, or another run) takes nothing: the session stays as it was.
void answer_check(LoginSession& login, std::uint64_t run, const Text& name, const Text& cookies,
                  const Text& kept_names) {
  if (run != login.process.run() || !login.process.running()) return;
  if (name.empty()) return login.process.send({LoginMessageKind::kFailed, {}});
  take_cookies(login, cookies, kept_names);
  login.account_name = name;
  login.process.send({LoginMessageKind::kSucceeded, {name}});
}

// The window has closed: the main window takes input at once. A login confirmed by the
// button is the session's now; else the capture is checked as the button would.
void login_window_closed(LoginSession& login, Text cookies, Text kept_names) {
  login.main_window.setEnabled(true);
  if (!login.account_name.empty()) return confirm_login(login, std::exchange(login.account_name, {}));
  login.checks.start(check_cookie_login(login, std::move(cookies), std::move(kept_names)));
}

void login_window_ended(LoginSession& login, bool unexpectedly) {
  login.main_window.setEnabled(true);
  if (unexpectedly) login.status_message.show_for(shown_text(kLoginWindowEndedUnexpectedly), kEndedNoticeMs);
  if (login.account_name.empty()) return;
  // "登陆成功" was told and dismissed before the window closed.
  confirm_login(login, std::exchange(login.account_name, {}));
}

}  // namespace

void bind_login_window(LoginSession& login) {
  QObject::connect(&login.process, &LoginProcess::captured, &login.main_window,
                   [&login](const std::string& cookies, const std::string& kept_names) {
                     login.checks.start(check_login(login, login.process.run(), cookies, kept_names));
                   });
  QObject::connect(&login.process, &LoginProcess::closed, &login.main_window,
                   [&login](const std::string& cookies, const std::string& kept_names) {
                     login_window_closed(login, cookies, kept_names);
                   });
  QObject::connect(&login.process, &LoginProcess::ended, &login.main_window,
                   [&login](bool unexpectedly) { login_window_ended(login, unexpectedly); });
}

void open_login_window(LoginSession& login) {
  if (login.process.running()) return;
  login.account_name.clear();
  login.main_window.setEnabled(false);
  login.process.start(login.session.site_address(),
                      session_only_cookies(login.session.cookies(), login.kept_cookie_names),
                      login.main_window.frameGeometry());
}

Async<> check_login(LoginSession& login, std::uint64_t run, Text cookies, Text kept_names) {
  ServiceSession captured = login.session.with_cookies(std::move(cookies));
  const MemberAccount account = co_await member_account_name(captured);
  QTimer::singleShot(0, &login.process, [&login, run, name = account.name, cookies = captured.cookies(), kept_names] {
    answer_check(login, run, name, cookies, kept_names);
  });
}

Async<> check_cookie_login(LoginSession& login, Text cookies, Text kept_names,
                           std::function<void(CookieLogin)> told) {
  ServiceSession captured = login.session.with_cookies(std::move(cookies));
  const MemberAccount account = co_await member_account_name(captured);
  const CookieLogin outcome = !account.name.empty()            ? CookieLogin::kHeld
                              : account.answer.service_failed() ? CookieLogin::kNoAnswer
                                                                : CookieLogin::kNoAccount;
  QTimer::singleShot(0, &login.process, [&login, name = account.name, cookies = captured.cookies(), kept_names,
                                         outcome, told = std::move(told)] {
    if (outcome == CookieLogin::kHeld) {
      take_cookies(login, cookies, kept_names);
      confirm_login(login, name);
    }
    if (told) told(outcome);
  });
}

void recall_kept_login(LoginSession& login) { login.process.recall(login.session.site_address()); }

void confirm_login(LoginSession& login, Text account_name) {
  login.session.log_in(std::move(account_name));
  show_login_caption(login.login_button, login.session.login());
  if (login.logged_in) login.logged_in();
}

void show_login_caption(QPushButton& button, const LoginState& login) {
  button.setText(shown_text(login.logged_in() ? std::string_view(login.account_name) : kLoginPrompt));
}

}  // namespace qtf
