#include "login_pipe/browser_cookies.h"

#include <algorithm>
#include <optional>

#include "net/cookie_text.h"
#include "net/http_url.h"
#include "text/byte_class.h"
#include "text/text_ops.h"
#include "text/text_search.h"

namespace qtf {
namespace {

// The value is not part of a cookie's identity, so an overwrite finds the cookie it replaces.
bool same_key(const BrowserCookie& a, const BrowserCookie& b) {
  return a.name == b.name && a.domain == b.domain && a.path == b.path;
}

// The pairs of a cookie text, or the names of a name list, without the blanks around them.
TextArray members_of(std::string_view text) {
  TextArray members;
  // Members that are blank after trimming are dropped: "a=1;; b=2" gives two.
  for (Text& member : split(text, ";"))
    if (Text trimmed = trim(member); !trimmed.empty()) members.push_back(std::move(trimmed));
  return members;
}

Text joined(const TextArray& members) {
  Text text;
  for (const Text& member : members) text += (text.empty() ? "" : "; ") + member;
  return text;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) { return compare_text(a, b, true) == 0; }

bool domain_matches(std::string_view cookie_domain, std::string_view host) {
  if (cookie_domain.empty() || cookie_domain.front() != '.') return equal_ignoring_case(cookie_domain, host);
  if (equal_ignoring_case(cookie_domain.substr(1), host)) return true;
  return host.size() > cookie_domain.size() &&
         equal_ignoring_case(host.substr(host.size() - cookie_domain.size()), cookie_domain);
}

bool path_matches(std::string_view cookie_path, std::string_view request_path) {
  if (cookie_path.empty()) cookie_path = "/";
  if (request_path.substr(0, cookie_path.size()) != cookie_path) return false;
  // A prefix counts only when it ends at a path boundary: "/a" covers "/a" and "/a/b" but not
  // "/ab".
  return request_path.size() == cookie_path.size() || cookie_path.back() == '/' ||
         request_path[cookie_path.size()] == '/';
}

}  // namespace

Text cookie_host(std::string_view site_address) {
  const std::optional<HttpUrl> url = split_http_url(site_address);
  std::string_view host = url ? std::string_view(url->host) : std::string_view();
  if (equal_ignoring_case(host.substr(0, 4), "www.")) host.remove_prefix(4);
  return "www." + Text(host);
}

void CookieMirror::cookie_added(BrowserCookie cookie) {
  std::erase_if(cookies_, [&](const BrowserCookie& c) { return same_key(c, cookie); });
  // Only the latest removal is remembered, and any addition clears it. With ages 1 and 2 given
  // out, removing the first cookie and adding it back with the same value keeps age 1; with a new
  // value it gets 3.
  bool same_value = last_removed_ && same_key(*last_removed_, cookie) && last_removed_->value == cookie.value;
  cookie.age = same_value ? last_removed_->age : next_age_++;
  last_removed_.reset();
  cookies_.push_back(std::move(cookie));
}

void CookieMirror::cookie_removed(const BrowserCookie& cookie) {
  auto found = std::find_if(cookies_.begin(), cookies_.end(), [&](const BrowserCookie& c) { return same_key(c, cookie); });
  if (found == cookies_.end()) return;
  // Copies the mirror's own entry and not the argument, as the mirror's holds the age to hand
  // back.
  last_removed_ = *found;
  cookies_.erase(found);
}

Text cookie_string_for(const std::vector<BrowserCookie>& cookies, std::string_view host, bool with_http_only,
                       std::int64_t now_ms) {
  const std::string_view request_path = "/";
  std::vector<const BrowserCookie*> sent;
  for (const BrowserCookie& c : cookies) {
    // The query is for a plain http address, so Secure cookies stay out.
    if (c.secure || (c.http_only && !with_http_only)) continue;
    // A cookie expiring exactly at now_ms is already expired.
    if (c.expires_ms && *c.expires_ms <= now_ms) continue;
    if (holds_control_byte(c.name) || holds_control_byte(c.value)) continue;
    if (domain_matches(c.domain, host) && path_matches(c.path, request_path)) sent.push_back(&c);
  }
  std::stable_sort(sent.begin(), sent.end(), [](const BrowserCookie* a, const BrowserCookie* b) {
    if (a->path.size() != b->path.size()) return a->path.size() > b->path.size();
    return a->age < b->age;
  });
  Text text;
  for (const BrowserCookie* c : sent) {
    if (!text.empty()) text += "; ";
    text += c->name.empty() ? c->value : c->name + "=" + c->value;  // a nameless cookie is sent bare
    // The 1 stands for the terminator: 2999 bytes pass, while 3000 make the whole result empty and
    // not a shortened list.
    if (text.size() + 1 > kCookieQueryLimit) return {};
  }
  return text;
}

Text capture_site_cookies(const CookieMirror& mirror, std::string_view host, std::string_view cookie_name,
                          std::int64_t now_ms) {
  Text plain = cookie_string_for(mirror.cookies(), host, false, now_ms);
  // Each query has its own limit, so when HttpOnly cookies push this one over it and it comes back
  // empty, the plain one can still have its cookies.
  Text http_only = cookie_string_for(mirror.cookies(), host, true, now_ms);
  merge_cookies(plain, http_only);
  if (!cookie_name.empty()) plain = cookie_value(plain, cookie_name);
  return plain;
}

Text kept_cookie_names(const CookieMirror& mirror, std::string_view captured) {
  TextArray names;
  for (const Text& pair : members_of(captured)) {
    const Text name = cookie_name_of(pair);
    // A captured pair carries no domain or path, so any cookie of that name with an expiry marks
    // it as kept.
    const bool kept = std::any_of(mirror.cookies().begin(), mirror.cookies().end(),
                                  [&](const BrowserCookie& c) { return c.name == name && c.expires_ms; });
    if (kept) names.push_back(name);
  }
  return joined(names);
}

Text session_only_cookies(std::string_view cookie_text, std::string_view kept_names) {
  // Names are compared whole and with case; an empty list leaves every pair in.
  const TextArray kept = members_of(kept_names);
  TextArray pairs;
  for (Text& pair : members_of(cookie_text))
    if (std::find(kept.begin(), kept.end(), cookie_name_of(pair)) == kept.end()) pairs.push_back(std::move(pair));
  return joined(pairs);
}

}  // namespace qtf
