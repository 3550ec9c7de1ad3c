#include "login_pipe/browser_cookies.h"

#include <gtest/gtest.h>

namespace qtf {
namespace {

// Passed to the queries in place of a clock, so expiry comes out the same on each run; same unit
// as expires_ms.
constexpr std::int64_t kNow = 1'700'000'000'000;

// With the defaults the cookie is host-only and sent for the root, so a row spells out just what
// it varies.
BrowserCookie cookie(Text name, Text value, Text domain = "www.localhost", Text path = "/") {
  BrowserCookie c;
  c.name = std::move(name);
  c.value = std::move(value);
  c.domain = std::move(domain);
  c.path = std::move(path);
  return c;
}

// Changes its own copy and returns it, so these modifiers can be wrapped around cookie(...) inside
// a table row.
BrowserCookie http_only(BrowserCookie c) {
  c.http_only = true;
  return c;
}

BrowserCookie secure(BrowserCookie c) {
  c.secure = true;
  return c;
}

BrowserCookie expiring(BrowserCookie c, std::int64_t at) {
  c.expires_ms = at;
  return c;
}

// The order of the vector matters: its first element becomes the oldest cookie, which the expected
// texts rely on.
CookieMirror mirror_of(std::vector<BrowserCookie> cookies) {
  CookieMirror mirror;
  for (BrowserCookie& c : cookies) mirror.cookie_added(std::move(c));
  return mirror;
}

TEST(CookieString, WhichCookiesAreSentForTheSite) {
  struct Case {
    const char* name;
    std::vector<BrowserCookie> cookies;
    const char* without_http_only;
    const char* with_http_only;
  } cases[] = {
      {"none", {}, "", ""},
      {"host-only cookie of the host", {cookie("a", "1")}, "a=1", "a=1"},
      {"host-only cookie of another host", {cookie("a", "1", "localhost")}, "", ""},
      {"domain cookie of a parent", {cookie("a", "1", ".localhost")}, "a=1", "a=1"},
      {"domain cookie of the host itself", {cookie("a", "1", ".www.localhost")}, "a=1", "a=1"},
      {"domain cookie of a sibling", {cookie("a", "1", ".shop.localhost")}, "", ""},
      {"domain ending in the name only", {cookie("a", "1", ".calhost")}, "", ""},
      {"host name in another case", {cookie("a", "1", "WWW.LocalHost")}, "a=1", "a=1"},
      {"HttpOnly only in the second query", {cookie("s", "x"), http_only(cookie("h", "y"))}, "s=x", "s=x; h=y"},
      {"Secure never for http", {secure(cookie("a", "1")), cookie("b", "2")}, "b=2", "b=2"},
      {"path below the root not sent", {cookie("a", "1", "www.localhost", "/member"), cookie("b", "2")}, "b=2", "b=2"},
      {"empty path counts as the root", {cookie("a", "1", "www.localhost", "")}, "a=1", "a=1"},
      {"expired at the query", {expiring(cookie("a", "1"), kNow), expiring(cookie("b", "2"), kNow + 1)}, "b=2", "b=2"},
      {"older first", {cookie("z", "1"), cookie("a", "2"), cookie("m", "3")}, "z=1; a=2; m=3", "z=1; a=2; m=3"},
      {"nameless cookie sent bare", {cookie("", "v"), cookie("a", "1")}, "v; a=1", "v; a=1"},
      {"line break in a value dropped", {cookie("a", "1\r\nX-Evil: 1"), cookie("b", "2")}, "b=2", "b=2"},
      {"control byte in a name dropped", {cookie("a\x01", "1"), cookie("b", "2")}, "b=2", "b=2"},
      {"tab in a value dropped", {cookie("a", "1\t2"), cookie("b", "2")}, "b=2", "b=2"},
      {"DEL in a value dropped", {cookie("a", "1\x7f"), cookie("b", "2")}, "b=2", "b=2"},
      {"blank and GBK bytes kept", {cookie("a", "1 \xD6\xD0")}, "a=1 \xD6\xD0", "a=1 \xD6\xD0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One mirror serves both queries, so a difference between them comes from the HttpOnly flag
    // alone.
    CookieMirror mirror = mirror_of(c.cookies);
    EXPECT_EQ(cookie_string_for(mirror.cookies(), "www.localhost", false, kNow), c.without_http_only);
    EXPECT_EQ(cookie_string_for(mirror.cookies(), "www.localhost", true, kNow), c.with_http_only);
  }
}

TEST(CookieString, LongerPathsFirstThenOlder) {
  // An empty path stands for the root but sorts as the shorter one.
  CookieMirror mirror = mirror_of({cookie("a", "1", "www.localhost", ""), cookie("b", "2"), cookie("c", "3", ".localhost", "")});
  // b has the one-character path "/" and goes first; a and c tie at length 0, so age decides
  // between them although their domains differ.
  EXPECT_EQ(cookie_string_for(mirror.cookies(), "www.localhost", false, kNow), "b=2; a=1; c=3");
}

TEST(CookieString, MoreThanTheQueryLimitCountsAsNoCookie) {
  // "a=" plus the value; the terminator needs one more byte.
  for (std::size_t length : {std::size_t{2999}, std::size_t{3000}}) {
    SCOPED_TRACE(length);
    // The name and equals sign take two characters, so 2997 and 2998 v's give texts of exactly
    // 2999 and 3000.
    CookieMirror mirror = mirror_of({cookie("a", Text(length - 2, 'v'))});
    Text text = cookie_string_for(mirror.cookies(), "www.localhost", true, kNow);
    // The two lengths lie on either side of the limit only while kCookieQueryLimit is 3000. A text
    // that reaches it comes back empty, not cut short.
    EXPECT_EQ(text.size(), length < kCookieQueryLimit ? length : 0u);
  }
}

TEST(CookieMirror, OverwriteKeepsAgeOnlyForTheSameValue) {
  CookieMirror mirror = mirror_of({cookie("a", "1"), cookie("b", "2")});
  // The store reports an overwrite as removed, then added.
  mirror.cookie_removed(cookie("a", "1"));
  // Nothing came between removal and addition and the value is equal, so the cookie gets its old
  // place back, ahead of b.
  mirror.cookie_added(cookie("a", "1"));
  EXPECT_EQ(cookie_string_for(mirror.cookies(), "www.localhost", false, kNow), "a=1; b=2");

  mirror.cookie_removed(cookie("a", "1"));
  // A changed value loses the place: a is now younger than b.
  mirror.cookie_added(cookie("a", "9"));
  EXPECT_EQ(cookie_string_for(mirror.cookies(), "www.localhost", false, kNow), "b=2; a=9");

  // A removal followed later by a fresh cookie of the same value is a new cookie.
  mirror.cookie_removed(cookie("b", "2"));
  // This addition in between ends the pairing, so b comes back as the youngest although its value
  // is the same.
  mirror.cookie_added(cookie("c", "3"));
  mirror.cookie_added(cookie("b", "2"));
  EXPECT_EQ(cookie_string_for(mirror.cookies(), "www.localhost", false, kNow), "a=9; c=3; b=2");
}

TEST(CookieMirror, SameNameOnOtherPathOrDomainIsAnotherCookie) {
  CookieMirror mirror = mirror_of({cookie("a", "1"), cookie("a", "2", ".localhost"), cookie("a", "3", "www.localhost", "/x")});
  EXPECT_EQ(mirror.cookies().size(), 3u);
  // The removal carries an empty value and still takes out a=2, since name, domain and path
  // identify a cookie. Of the two left, a=3 is kept out of the query by its path /x.
  mirror.cookie_removed(cookie("a", "", ".localhost"));
  EXPECT_EQ(cookie_string_for(mirror.cookies(), "www.localhost", false, kNow), "a=1");
}

TEST(CaptureSiteCookies, HttpOnlyQueryFirstThenNamedCookie) {
  CookieMirror mirror =
      mirror_of({cookie("qtf_user", "bob"), http_only(cookie("ASP.NET_SessionId", "s1")), cookie("other", "x", "elsewhere")});
  // An empty name asks for the site's whole text, HttpOnly cookies included; the cookie of the
  // other domain stays out.
  EXPECT_EQ(capture_site_cookies(mirror, "www.localhost", "", kNow), "qtf_user=bob; ASP.NET_SessionId=s1");
  // The name is matched in any case, and the result carries the spelling asked for, not the stored
  // one.
  EXPECT_EQ(capture_site_cookies(mirror, "www.localhost", "asp.net_sessionid", kNow), "asp.net_sessionid=s1");
  EXPECT_EQ(capture_site_cookies(mirror, "www.localhost", "missing", kNow), "");
  EXPECT_EQ(capture_site_cookies(CookieMirror{}, "www.localhost", "", kNow), "");
}

// A new login window gets the session's cookies, but not over those its store keeps on disk.
TEST(KeptCookies, NamesOfStoredCookiesAndTheSessionWithoutThem) {
  // sid has no expiry and belongs to the session; the other two expire after kNow and count as
  // kept.
  const CookieMirror mirror =
      mirror_of({cookie("sid", "1"), expiring(cookie("remember", "r"), kNow + 1000),
                 expiring(cookie("lang", "zh"), kNow + 1000)});
  struct Case {
    const char* name;
    const char* captured;
    const char* kept;
    const char* session;  // captured without the kept pairs
  };
  const Case cases[] = {
      {"session and kept", "remember=r; sid=1", "remember", "sid=1"},
      {"kept elsewhere only", "sid=1", "", "sid=1"},
      {"all kept, in captured order", "lang=zh; remember=r", "lang; remember", ""},
      {"a pair the response added", "sid=1; remember=r; extra=2", "remember", "sid=1; extra=2"},
      {"nothing", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The names follow the captured text, not the mirror, which holds remember before lang. A name
    // the mirror lacks, such as extra, is not kept and so stays in the session text.
    const Text kept = kept_cookie_names(mirror, c.captured);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(session_only_cookies(c.captured, kept), c.session);
  }
}

TEST(CookieHost, IsTheSitesHostNameWithWwwPrefix) {
  struct Case {
    const char* site;
    const char* expected;
  } cases[] = {
      {"http://www.localhost:18080", "www.localhost"},
      {"http://localhost:18080", "www.localhost"},
      {"https://WWW.Example.com", "www.Example.com"},
      {"http://shop.example.com/base", "www.shop.example.com"},
      {"http://user:pw@www.a.test:81", "www.a.test"},
      {"http://[::1]:8080", "www.::1"},
      {"HTTPS://www.a.test?x=1", "www.a.test"},
      {"www.localhost:18080", "www."},  // no scheme: requests to it fail too
      {"ftp://www.a.test", "www."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.site);
    EXPECT_EQ(cookie_host(c.site), c.expected);
  }
}

}  // namespace
}  // namespace qtf
