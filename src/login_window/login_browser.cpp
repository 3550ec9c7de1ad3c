/*
 * Opens a persistent browser profile in a private folder and feeds its cookie store's add and
 * remove signals into a mirror that can be read at once. The signals are connected before the
 * stored cookies are requested, so those arrive by the same path. Session cookies given as text
 * are split into pairs and set on the store, not written to the mirror directly.
 */
#include "login_window/login_browser.h"

#include <sys/stat.h>

#include <QDateTime>
#include <QNetworkCookie>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <filesystem>
#include <system_error>

#include "text/text_ops.h"
#include "text/text_search.h"

namespace qtf {
namespace {

// The profile's name; Qt WebEngine keeps it in a folder of this name below its root.
const QString kProfileName = QStringLiteral("login");

Text bytes_of(const QByteArray& bytes) { return Text(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

BrowserCookie browser_cookie(const QNetworkCookie& cookie) {
  BrowserCookie c;
  c.name = bytes_of(cookie.name());
  c.value = bytes_of(cookie.value());
  c.domain = bytes_of(cookie.domain().toUtf8());
  c.path = bytes_of(cookie.path().toUtf8());
  c.secure = cookie.isSecure();
  c.http_only = cookie.isHttpOnly();
  // For a session cookie expires_ms keeps its default; otherwise it counts milliseconds since
  // 1970, UTC.
  if (!cookie.isSessionCookie() && cookie.expirationDate().isValid())
    c.expires_ms = cookie.expirationDate().toMSecsSinceEpoch();
  return c;
}

// Only the user may read the site's cookies.
QString private_folder(const std::string& directory) {
  std::error_code ignored;  // a folder that cannot be made leaves the browser without a store
  std::filesystem::create_directories(directory, ignored);
  ::chmod(directory.c_str(), 0700);
  return QString::fromStdString(directory);
}

QByteArray qt_bytes(std::string_view text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

LoginBrowser::LoginBrowser(const std::string& store_directory) : profile_(kProfileName) {
  // The mode is set before the profile learns the path, so that cookie files are not first written
  // under wider permissions.
  const QString store = private_folder(store_directory);
  profile_.setPersistentStoragePath(store);
  profile_.setCachePath(store + QStringLiteral("/cache"));
  profile_.setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
  QWebEngineCookieStore* cookie_store = profile_.cookieStore();
  // The lambdas write to mirror_, which is declared before profile_ and so destroyed after it: a
  // signal during the profile's teardown still finds a live mirror.
  QObject::connect(cookie_store, &QWebEngineCookieStore::cookieAdded,
                   [this](const QNetworkCookie& cookie) { mirror_.cookie_added(browser_cookie(cookie)); });
  QObject::connect(cookie_store, &QWebEngineCookieStore::cookieRemoved,
                   [this](const QNetworkCookie& cookie) { mirror_.cookie_removed(browser_cookie(cookie)); });
  // The cookies kept on disk reach the mirror only when asked for.
  cookie_store->loadAllCookies();
}

void LoginBrowser::add_session_cookies(std::string_view cookie_text, std::string_view host) {
  const QUrl origin(QStringLiteral("http://") + QString::fromUtf8(qt_bytes(host)) + QStringLiteral("/"));
  for (Text& pair : split(cookie_text, ";")) {
    pair = trim(pair);
    const std::size_t equals = pair.find('=');
    // "=x" and "x" are skipped; "a=" stays with an empty value, and "a=b=c" gives a the value
    // "b=c".
    if (equals == 0 || equals == Text::npos) continue;
    const std::string_view name = std::string_view(pair).substr(0, equals);
    QNetworkCookie cookie(qt_bytes(name), qt_bytes(std::string_view(pair).substr(equals + 1)));
    cookie.setPath(QStringLiteral("/"));
    // The cookie has no domain and no expiry, so its host comes from origin and it lasts only for
    // the session.
    profile_.cookieStore()->setCookie(cookie, origin);
  }
}

}  // namespace qtf
