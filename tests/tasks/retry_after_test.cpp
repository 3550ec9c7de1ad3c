#include "tasks/pace/retry_after.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qtf {
namespace {

using std::chrono::seconds;

// Tue, 14 Nov 2023 22:13:20 GMT
constexpr std::time_t kNow = 1700000000;

TEST(RetryAfter, SecondsAndDatesInEachFormAreWaitsFromNowCutToTenMinutes) {
  struct Case {
    std::string value;
    // Zero and nothing differ: seconds(0) is a valid request for no wait, such as a date gone by,
    // while nullopt means the value could not be read.
    std::optional<seconds> wait;
  };
  // Blanks and tabs around the value are ignored, but inside a number they spoil it. 601 is cut to
  // 600, and a number too long for any integer type also gives 600 instead of overflowing.
  const std::vector<Case> cases = {
      {"120", seconds(120)},
      {"0", seconds(0)},
      {"007", seconds(7)},
      {" 120 ", seconds(120)},
      {"\t120\t", seconds(120)},
      {"600", seconds(600)},
      {"601", seconds(600)},
      {"99999999999999999999999999999999", seconds(600)},
      // Two minutes ahead in each of the three forms.
      {"Tue, 14 Nov 2023 22:15:20 GMT", seconds(120)},
      {"Tuesday, 14-Nov-23 22:15:20 GMT", seconds(120)},
      {"Tue Nov 14 22:15:20 2023", seconds(120)},
      {"  Tue, 14 Nov 2023 22:15:20 GMT\t", seconds(120)},
      {"Tue, 14 Nov 2023 22:13:21 GMT", seconds(1)},
      {"Tue, 14 Nov 2023 22:13:20 GMT", seconds(0)},  // now
      {"Sun, 06 Nov 1994 08:49:37 GMT", seconds(0)},  // long gone
      {"Sunday, 06-Nov-94 08:49:37 GMT", seconds(0)},
      {"Sun Nov  6 08:49:37 1994", seconds(0)},
      {"Fri, 31 Dec 9999 23:59:59 GMT", seconds(600)},
      // Asked for nothing: the caller backs off on its own.
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"12.5", std::nullopt},
      {"1 20", std::nullopt},
      {"120s", std::nullopt},
      {"soon", std::nullopt},
      {"0x10", std::nullopt},
      {"tue, 14 nov 2023 22:15:20 gmt", std::nullopt},
      {"Tue, 14 Nov 2023 22:15:20 UTC", std::nullopt},
      {"Tue, 14 Nov 2023 22:15:20", std::nullopt},
      {"Tue, 14 Nov 2023 22:15:20 GMT junk", std::nullopt},
  };
  for (const Case& c : cases) {
    // The quotes make leading and trailing blanks visible when a case fails.
    SCOPED_TRACE("\"" + c.value + "\"");
    EXPECT_EQ(retry_after(c.value, kNow), c.wait);
  }
}

TEST(HttpDate, ReadsTheThreeFormsAndRefusesDaysAndTimesThatDoNotExist) {
  struct Case {
    std::string text;
    // The year 2073 case, 3277183777, does not fit a signed 32-bit integer, so a wider time_t is
    // needed.
    std::optional<std::time_t> at;
  };
  constexpr std::time_t kExample = 784111777;  // Sun, 06 Nov 1994 08:49:37 GMT
  // From 2023, year 73 is read as 2073, just fifty years ahead, and 74 as 1974. Second 60 is
  // accepted and counts as the next minute's start, while 61 is refused. Each form is strict about
  // its layout: a one-digit day needs a zero, or a padding blank in the form without commas.
  const std::vector<Case> cases = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", kExample},
      {"Sunday, 06-Nov-94 08:49:37 GMT", kExample},
      {"Sun Nov  6 08:49:37 1994", kExample},
      {"Sun Nov 06 08:49:37 1994", kExample},
      // A two-digit year is the one within fifty years of 2023.
      {"Monday, 06-Nov-73 08:49:37 GMT", 3277183777},
      {"Wednesday, 06-Nov-74 08:49:37 GMT", 152959777},
      {"Sat, 31 Dec 2016 23:59:60 GMT", 1483228800},  // a leap second
      {"Thu, 29 Feb 2024 00:00:00 GMT", 1709164800},
      {"Wed, 29 Feb 2023 00:00:00 GMT", std::nullopt},
      {"Sun, 31 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 00 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:60:00 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:61 GMT", std::nullopt},
      {"Sun, 6 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 94 08:49:37 GMT", std::nullopt},
      {"Sunday, 06 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06-Nov-94 08:49:37 GMT", std::nullopt},
      {"Sun Nov 6 08:49:37 1994", std::nullopt},
      {"Sun, 06 Noe 1994 08:49:37 GMT", std::nullopt},
      {"Sun,06 Nov 1994 08:49:37 GMT", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    // kNow matters only for two-digit years, where it decides the century.
    EXPECT_EQ(http_date(c.text, kNow), c.at);
  }
}

}  // namespace
}  // namespace qtf
