/*
 * Checks two functions that work on text alone: one turns an optional setting into the site's
 * address, the other takes from an address the host name used for cookies.
 */
#include "settings/site_address.h"

#include <gtest/gtest.h>

namespace qtf {
namespace {

// A null and an empty setting both give the default. Slashes at the end are dropped, two as well
// as one.
TEST(SiteAddress, SettingOrDefault) {
  struct Case {
    const char* setting;
    const char* expected;
  } cases[] = {
      {nullptr, "http://www.localhost:18080"},
      {"", "http://www.localhost:18080"},
      {"https://www.example.com", "https://www.example.com"},
      {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
      {"http://a.test//", "http://a.test"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(unset)");
    EXPECT_EQ(site_address_from(c.setting), c.expected);
  }
}

TEST(SiteAddress, CookieHostIsHostNameWithWwwPrefix) {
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
