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

}  // namespace
}  // namespace qtf
