// A mirror of the login browser's cookie store, and the cookie string the browser would
// send for the site, computed from it without the browser.
//
//   CookieMirror mirror;  // fed by the store's added and removed signals
//   mirror.cookie_added({.name = "a", .value = "1", .domain = "www.localhost", .path = "/"});
//   capture_site_cookies(mirror, cookie_host("http://localhost:18080"), "", now_ms) == "a=1";
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "text/text_types.h"

namespace qtf {

struct BrowserCookie {
  Text name;
  Text value;
  Text domain;  // host-only: the host; domain cookie: a leading "."
  Text path;
  bool secure = false;
  bool http_only = false;
  std::optional<std::int64_t> expires_ms;  // since the epoch; none for a session cookie
  std::uint64_t age = 0;                   // smaller is older; set by the mirror
};

// The host under which the browser's cookies are taken for the site: the host name of its
// http or https address without a leading "www.", prefixed with "www."; just "www." when
// the address is no http or https URL.
Text cookie_host(std::string_view site_address);

// Longest cookie string a query returns, its terminator included; longer counts as none.
inline constexpr std::size_t kCookieQueryLimit = 3000;

// The store's cookies as its signals report them. An overwrite arrives as removed then
// added; when the value did not change the cookie keeps its age, as the store keeps it.
class CookieMirror {
 public:
  void cookie_added(BrowserCookie cookie);
  void cookie_removed(const BrowserCookie& cookie);
  const std::vector<BrowserCookie>& cookies() const { return cookies_; }

 private:
  std::vector<BrowserCookie> cookies_;
  std::optional<BrowserCookie> last_removed_;
  std::uint64_t next_age_ = 1;
};

// The "Cookie:" value a browser sends for "http://" + host + "/": matching, unexpired,
// non-Secure cookies (HttpOnly ones only when asked) without control bytes (below 0x20
// and 0x7F) in name or value, longer paths first, then older first, joined by "; ".
// Empty when it needs more than kCookieQueryLimit bytes.
Text cookie_string_for(const std::vector<BrowserCookie>& cookies, std::string_view host, bool with_http_only,
                       std::int64_t now_ms);
// The site's cookies: both queries merged, the HttpOnly query's pairs first; only the
// named cookie's "name=value" when cookie_name is not empty.
Text capture_site_cookies(const CookieMirror& mirror, std::string_view host, std::string_view cookie_name,
                          std::int64_t now_ms);

// The names of the pairs of captured that the mirror holds with an expiry: the browser
// keeps those on disk. Joined by "; ", in the order of captured.
Text kept_cookie_names(const CookieMirror& mirror, std::string_view captured);
// The pairs of cookie_text whose names kept_names (as kept_cookie_names gives them) does
// not hold: what a new browser lacks, as its store has the others. Joined by "; ".
Text session_only_cookies(std::string_view cookie_text, std::string_view kept_names);

}  // namespace qtf
