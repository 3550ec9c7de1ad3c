// Logging in: the login window opened by the main window's login button, the check of
// the cookies it captures, and the login confirmed into the service session, whose login
// state that button's caption shows.
//
//   LoginSession login{session, window, *window.login_button, *window.status_message, login_process};
//   bind_login_window(login);
//   open_login_window(login);          // returns at once; the main window waits disabled
#pragma once

#include <QPushButton>
#include <QWidget>
#include <functional>

#include "app/login/login_process.h"
#include "tasks/session/async.h"
#include "tasks/session/service_session.h"
#include "text/text_types.h"
#include "widgets/status_message.h"

namespace qtf {

struct LoginSession {
  ServiceSession& session;    // the program's: a confirmed login sets its cookies
  QWidget& main_window;       // disabled while the login window runs
  QPushButton& login_button;  // the main window's; its caption shows the session's login state
  StatusMessage& status_message;  // the status bar's, beside the hosting state
  LoginProcess& process;
  std::function<void()> logged_in = {};  // after a confirmed login
  Text account_name = {};                // confirmed, the session's once the window is gone
  Text kept_cookie_names = {};           // of the session's cookies, those the browser keeps on disk
  TaskScope checks = {};                 // the login checks, cancelled if the session goes first
};

// Binds the login window's messages and its end to the session: the main window takes
// input again as soon as the window has closed.
void bind_login_window(LoginSession& login);
// Starts the login window on site + "/login" with the session's cookies (but those its
// store keeps), unless it runs, and disables the main window until it ends.
void open_login_window(LoginSession& login);
// Asks the member page with the captured cookies, beside the session's and with its
// time-out. Found an account:
// the cookies become the session's and the window is told to show "登陆成功" and close.
// Else it shows "登陆失败" and the session stays as it was.
Async<> check_login(LoginSession& login, std::uint64_t run, Text cookies, Text kept_names);
// What the member page said of cookies the session does not hold yet.
enum class CookieLogin { kHeld, kNoAccount, kNoAnswer };
// The login window closed without "登陆成功点我" confirming a login, or its store recalled
// the cookies it kept: they are checked as the button would, and an account found logs in
// without a message (the button shows it); else nothing changes. told, when given, hears
// how it went, from the top of the loop.
Async<> check_cookie_login(LoginSession& login, Text cookies, Text kept_names,
                           std::function<void(CookieLogin)> told = {});
// Starts the login window's program without a window, for the cookies its store kept
// (LoginProcess::recalled); nothing while a login window runs.
void recall_kept_login(LoginSession& login);
// A login the member page confirmed: the session holds the account (a loss ends), the
// button shows it, and logged_in runs.
void confirm_login(LoginSession& login, Text account_name);
// The login button's caption for the login state: the account name while logged in, else
// "点击登陆栖桐坊".
void show_login_caption(QPushButton& button, const LoginState& login);

}  // namespace qtf
