// The login window's process: it waits for the program's first message, then shows the
// login window; "登陆成功点我" sends the site's cookies to the program, whose answer it
// tells the worker. Closing the window sends them once more, for a login made without the
// button. It ends when the window closes or the program's side of the pipe does. Asked to
// recall, it starts no browser and shows no window: it sends the cookies its store kept for
// the site, and ends.
//
//   LoginWindowRun run(browser_store_directory(user_environment()), show_message);
//   return app.exec();
#pragma once

#include <QObject>
#include <QRect>
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "login_pipe/login_protocol.h"

namespace qtf {

class LoginBrowser;
class LoginWindow;

class LoginWindowRun : public QObject {
  Q_OBJECT
 public:
  // tell shows the worker a code page 936 text and returns when it is dismissed; the
  // window opens over the frame given, when known (kOverOption).
  LoginWindowRun(std::string store_directory, std::function<void(std::string_view)> tell,
                 std::optional<QRect> over);
  ~LoginWindowRun() override;

 private:
  void read_input();
  void take(const LoginMessage& message);
  void open(const Text& site_address, const Text& session_cookies);
  // Sends the site's cookies the store kept, read without the browser, and ends.
  void recall(const Text& site_address);
  void confirm();
  void closed();
  // The site's cookies as the browser holds them now, and which of them it keeps on disk.
  LoginMessage capture(LoginMessageKind kind) const;
  void answered(const LoginMessage& answer);

  std::string store_directory_;
  std::function<void(std::string_view)> tell_;
  std::optional<QRect> over_;
  QSocketNotifier input_;
  LineReader reader_;
  Text site_address_;
  std::unique_ptr<LoginBrowser> browser_;
  std::unique_ptr<LoginWindow> window_;  // after the browser: its page uses the profile
  bool checking_ = false;                // the cookies were sent, the answer is not in
};

}  // namespace qtf
