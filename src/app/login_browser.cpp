/*
 * Wraps a web profile whose cookie store can't be read at once but only signals its changes. The
 * first request for the profile creates it and connects both signals, and from then on each added
 * or removed cookie is converted to a plain record and applied to the mirror. Readers look at the
 * mirror.
 */
#include "app/login_browser.h"

#include <QDateTime>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace qtf {
namespace {

Text bytes_of(const QByteArray& bytes) { return Text(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

BrowserCookie browser_cookie(const QNetworkCookie& cookie) {
  BrowserCookie c;
  c.name = bytes_of(cookie.name());
  c.value = bytes_of(cookie.value());
  c.domain = bytes_of(cookie.domain().toUtf8());
  c.path = bytes_of(cookie.path().toUtf8());
  c.secure = cookie.isSecure();
  c.http_only = cookie.isHttpOnly();
  // A session cookie, or one without a valid date, leaves expires_ms at its default.
  if (!cookie.isSessionCookie() && cookie.expirationDate().isValid())
    c.expires_ms = cookie.expirationDate().toMSecsSinceEpoch();
  return c;
}

}  // namespace

LoginBrowser::LoginBrowser() = default;

LoginBrowser::~LoginBrowser() = default;

QWebEngineProfile& LoginBrowser::profile() {
  if (!profile_) {
    // Off the record: the session's cookies never reach the disk.
    profile_ = std::make_unique<QWebEngineProfile>();
    // Connected before the caller gets the profile, so no page can set a cookie that the mirror
    // misses.
    QWebEngineCookieStore* store = profile_->cookieStore();
    QObject::connect(store, &QWebEngineCookieStore::cookieAdded,
                     [this](const QNetworkCookie& cookie) { mirror_.cookie_added(browser_cookie(cookie)); });
    QObject::connect(store, &QWebEngineCookieStore::cookieRemoved,
                     [this](const QNetworkCookie& cookie) { mirror_.cookie_removed(browser_cookie(cookie)); });
  }
  return *profile_;
}

}  // namespace qtf
