// Logging in: the login window opened by the main window's login button, confirm_login
// behind "登陆成功点我", and the login gate. The login state is that button's caption.
//
//   LoginSession login{site, session_cookies, browser, *window.login_button, request_loop};
//   open_login_window(login);          // modal; returns when the window is gone
//   if (require_login(login)) ...      // else "请您先登录栖桐坊" was shown
#pragma once

#include <QPushButton>
#include <functional>

#include "app/login_browser.h"
#include "tasks/async.h"
#include "text/text_types.h"

namespace qtf {

class LoginWindow;
class RequestLoop;

struct LoginSession {
  Text site_address;
  Text& session_cookies;
  LoginBrowser& browser;
  QPushButton& login_button;  // the main window's; its caption is the login state
  RequestLoop& requests;
  std::function<void()> logged_in = {};  // after a confirmed login
  TaskScope checks = {};                 // the login check, cancelled if the session goes first
};

// Opens a new login window on site + "/login" and runs it modally until it is gone and its
// login check, if any, has ended.
void open_login_window(LoginSession& login);
// The browser's cookies become the session's and the member page is asked for the account
// name: on success "登陆成功", the name on the login button and the window closed; else
// "登陆失败". The window stays until the outcome was told.
Async<> confirm_login(LoginSession& login, LoginWindow& window);
// True when the login button no longer reads "点击登陆栖桐坊"; else tells the worker and gives false.
bool require_login(const LoginSession& login);

}  // namespace qtf
