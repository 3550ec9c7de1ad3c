// Logging in: the login window opened by the main window's login button, the check of
// the cookies it captures, and the login gate. The login state is that button's caption.
//
//   LoginSession login{session, window, *window.login_button, *window.status_bar, login_process};
//   bind_login_window(login);
//   open_login_window(login);          // returns at once; the main window waits disabled
//   if (require_login(login)) ...      // else "请您先登录栖桐坊" was shown
#pragma once

#include <QPushButton>
#include <QStatusBar>
#include <QWidget>
#include <functional>

#include "app/login/login_process.h"
#include "tasks/async.h"
#include "tasks/service_session.h"
#include "text/text_types.h"

namespace qtf {

struct LoginSession {
  ServiceSession& session;    // the program's: a confirmed login sets its cookies
  QWidget& main_window;       // disabled while the login window runs
  QPushButton& login_button;  // the main window's; its caption is the login state
  QStatusBar& status_bar;
  LoginProcess& process;
  std::function<void()> logged_in = {};  // after a confirmed login
  Text account_name = {};                // confirmed, shown on the button once the window is gone
  Text kept_cookie_names = {};           // of the session's cookies, those the browser keeps on disk
  TaskScope checks = {};                 // the login checks, cancelled if the session goes first
};

// Binds the login window's messages and its end to the session.
void bind_login_window(LoginSession& login);
// Starts the login window on site + "/login" with the session's cookies (but those its
// store keeps), unless it runs, and disables the main window until it ends.
void open_login_window(LoginSession& login);
// Asks the member page with the captured cookies, beside the session's and with its
// time-out. Found an account:
// the cookies become the session's and the window is told to show "登陆成功" and close.
// Else it shows "登陆失败" and the session stays as it was.
Async<> check_login(LoginSession& login, std::uint64_t run, Text cookies, Text kept_names);
// True when the login button no longer reads "点击登陆栖桐坊"; else tells the worker and gives false.
bool require_login(const LoginSession& login);

}  // namespace qtf
