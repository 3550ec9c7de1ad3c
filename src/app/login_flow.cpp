/*
 * Runs the login dialog in a nested event loop; a click on its button starts a coroutine that
 * copies the browser's cookies into the session and tests them by asking for the account name. The
 * coroutine uses the window by reference, so the loop must outlast it. Success is recorded as the
 * login button's caption, which the gate reads.
 */
#include "app/login_flow.h"

#include <QDateTime>
#include <QEventLoop>

#include "app/login_window.h"
#include "app/next_turn.h"
#include "app/plain/site_address.h"
#include "app/show_message.h"
#include "app/shown_text.h"
#include "app/system_texts.h"
#include "tasks/member_page.h"
#include "text/text_ops.h"

namespace qtf {

void open_login_window(LoginSession& login) {
  LoginWindow window(login.browser.profile(), shown_text(login.site_address + "/login"));
  QObject::connect(window.confirm_button, &QPushButton::clicked, &window, [&login, &window] {
    // A second click during a check starts nothing, so two checks never share the window.
    if (!window.check_running()) login.checks.start(confirm_login(login, window));
  });
  // Modal as QDialog::exec is, but until a check that the worker closed the window on has
  // told its outcome too: the window refers to nothing once this returns.
  QEventLoop modal;
  // Runs on both signals, and whichever comes last ends the loop.
  const auto end_when_done = [&] {
    if (!window.isVisible() && !window.check_running()) modal.quit();
  };
  QObject::connect(&window, &QDialog::finished, &modal, end_when_done);
  QObject::connect(&window, &LoginWindow::check_ended, &modal, end_when_done);
  window.show();
  modal.exec();
}

Async<> confirm_login(LoginSession& login, LoginWindow& window) {
  window.set_check_running(true);
  // Replaced before the check, so the new cookies stay even when it fails.
  login.session_cookies = capture_site_cookies(login.browser.cookies(), cookie_host(login.site_address), "",
                                               QDateTime::currentMSecsSinceEpoch());
  const Text name = co_await member_account_name(login.requests, login.site_address, login.session_cookies);
  co_await NextTurn();
  if (name.empty()) {
    show_message(kLoginFailed);
  } else {
    show_message(kLoginSucceeded);
    // Set before logged_in runs, so a require_login there passes.
    login.login_button.setText(shown_text(name));
    if (login.logged_in) login.logged_in();
    window.accept();
  }
  window.set_check_running(false);
}

bool require_login(const LoginSession& login) {
  if (compare_text(text_of(login.login_button.text()), kLoginPrompt) != 0) return true;
  show_message(kPleaseLogIn);
  return false;
}

}  // namespace qtf
