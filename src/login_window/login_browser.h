// The login browser's named profile, kept in a folder of the user's that outlives the
// program, with a mirror of its cookie store. Cookies with an expiry stay on disk as a
// browser keeps them; session cookies die with the login window's process.
//
//   LoginBrowser browser(browser_store_directory(user_environment()));
//   browser.add_session_cookies("a=1; b=2", "www.localhost");   // the program's session
//   capture_site_cookies(browser.cookies(), "www.localhost", "", now_ms);
#pragma once

#include <QWebEngineProfile>
#include <string>
#include <string_view>

#include "login_pipe/browser_cookies.h"

namespace qtf {

class LoginBrowser {
 public:
  // store_directory is made with mode 0700 when missing, and set to it when not.
  explicit LoginBrowser(const std::string& store_directory);
  LoginBrowser(const LoginBrowser&) = delete;
  LoginBrowser& operator=(const LoginBrowser&) = delete;

  QWebEngineProfile& profile() { return profile_; }
  const CookieMirror& cookies() const { return mirror_; }
  // The pairs of cookie_text as session cookies of host. Pairs that the store keeps on
  // disk must not be among them: these would replace the kept ones (session_only_cookies).
  void add_session_cookies(std::string_view cookie_text, std::string_view host);

 private:
  CookieMirror mirror_;
  QWebEngineProfile profile_;
};

}  // namespace qtf
