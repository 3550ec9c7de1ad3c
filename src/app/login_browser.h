// The login browser's one off-the-record profile, shared by every login window of the
// run and created only when the first one opens, with a mirror of its cookie store.
//
//   LoginBrowser browser;              // no browser engine yet
//   QWebEngineProfile& p = browser.profile();   // engine starts here
//   capture_site_cookies(browser.cookies(), "www.localhost", "", now_ms);
#pragma once

#include <QObject>
#include <memory>

#include "app/plain/browser_cookies.h"

class QWebEngineProfile;

namespace qtf {

class LoginBrowser {
 public:
  LoginBrowser();
  ~LoginBrowser();
  LoginBrowser(const LoginBrowser&) = delete;
  LoginBrowser& operator=(const LoginBrowser&) = delete;

  // The profile, created on first use with the mirror already listening to its store.
  QWebEngineProfile& profile();
  bool started() const { return profile_ != nullptr; }
  const CookieMirror& cookies() const { return mirror_; }

 private:
  CookieMirror mirror_;
  std::unique_ptr<QWebEngineProfile> profile_;
};

}  // namespace qtf
