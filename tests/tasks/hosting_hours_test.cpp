#include "tasks/pace/hosting_hours.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <vector>

#include "testing/local_wall_time.h"
#include "testing/scoped_environment.h"

namespace qtf {
namespace {

TEST(HostingHours, ReadsClockTimesAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<int> minutes;
  };
  // A time is its minutes since midnight: 08:05 is 8 * 60 + 5 = 485. The hour may have one digit,
  // the minute may not.
  const std::vector<Case> cases = {
      {"08:05", 485}, {"8:05", 485},           {"00:00", 0},            {"23:59", 1439},        {"24:00", std::nullopt},
      {"08:60", std::nullopt}, {"0805", std::nullopt}, {"08:5", std::nullopt}, {"", std::nullopt},
      {" 08:05", std::nullopt}, {"008:05", std::nullopt}, {"a8:05", std::nullopt}, {"08:05:00", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(clock_minutes(c.text), c.minutes);
  }
  EXPECT_EQ(clock_minutes_text(0), "00:00");
  EXPECT_EQ(clock_minutes_text(485), "08:05");
  EXPECT_EQ(clock_minutes_text(1439), "23:59");
}

TEST(HostingHours, AnUnsetOrEmptyWindowIsAlways) {
  const std::vector<HostingHours> always = {
      hosting_hours_from("", ""), hosting_hours_from("08:00", ""), hosting_hours_from("", "20:00"),
      hosting_hours_from("08:00", "08:00"), hosting_hours_from("8 am", "20:00")};
  for (const HostingHours& hours : always) {
    EXPECT_TRUE(hours.always());
    EXPECT_TRUE(within_hours(hours, utc_wall_time(2024, 5, 1, 3, 0)));
    EXPECT_EQ(next_hours_change(hours, utc_wall_time(2024, 5, 1, 3, 0)), std::nullopt);
  }
}

// Whether a moment is within the hours and when that next turns, across midnight and on
// the days when summer time begins and ends.
TEST(HostingHours, TurnAtTheWallClocksTimesAcrossMidnightAndSummerTime) {
  struct Case {
    const char* name;
    const char* tz;
    const char* from;
    const char* to;
    std::time_t at;
    bool within;
    std::time_t next_change;
  };
  const std::vector<Case> cases = {
      {"before the day's hours", "UTC0", "08:00", "20:00", utc_wall_time(2024, 5, 1, 7, 59, 30), false, utc_wall_time(2024, 5, 1, 8, 0)},
      {"their first minute", "UTC0", "08:00", "20:00", utc_wall_time(2024, 5, 1, 8, 0), true, utc_wall_time(2024, 5, 1, 20, 0)},
      {"their end is outside", "UTC0", "08:00", "20:00", utc_wall_time(2024, 5, 1, 20, 0), false, utc_wall_time(2024, 5, 2, 8, 0)},
      {"night hours, before midnight", "UTC0", "22:00", "06:00", utc_wall_time(2024, 5, 1, 23, 0), true,
       utc_wall_time(2024, 5, 2, 6, 0)},
      {"night hours, after midnight", "UTC0", "22:00", "06:00", utc_wall_time(2024, 5, 1, 5, 59), true, utc_wall_time(2024, 5, 1, 6, 0)},
      {"night hours, at noon", "UTC0", "22:00", "06:00", utc_wall_time(2024, 5, 1, 12, 0), false, utc_wall_time(2024, 5, 1, 22, 0)},
      {"local time, not UTC", "CST-8", "08:00", "20:00", utc_wall_time(2024, 5, 1, 0, 0), true, utc_wall_time(2024, 5, 1, 12, 0)},
      {"a day of 23 hours: the morning comes an hour sooner", kBerlin, "08:00", "20:00", utc_wall_time(2024, 3, 30, 19, 0),
       false, utc_wall_time(2024, 3, 31, 6, 0)},
      {"night hours ending in summer time", kBerlin, "22:00", "06:00", utc_wall_time(2024, 3, 31, 0, 0), true,
       utc_wall_time(2024, 3, 31, 4, 0)},
      {"hours from a skipped clock time begin when the clock jumps", kBerlin, "02:30", "04:00",
       utc_wall_time(2024, 3, 31, 0, 30), false, utc_wall_time(2024, 3, 31, 1, 0)},
      {"an hour met twice: the first time", kBerlin, "02:00", "02:30", utc_wall_time(2024, 10, 27, 0, 0), true,
       utc_wall_time(2024, 10, 27, 0, 30)},
      {"an hour met twice: between", kBerlin, "02:00", "02:30", utc_wall_time(2024, 10, 27, 0, 30), false,
       utc_wall_time(2024, 10, 27, 1, 0)},
      {"an hour met twice: the second time", kBerlin, "02:00", "02:30", utc_wall_time(2024, 10, 27, 1, 0), true,
       utc_wall_time(2024, 10, 27, 1, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnvironment tz("TZ", c.tz);
    const HostingHours hours = hosting_hours_from(c.from, c.to);
    EXPECT_EQ(within_hours(hours, c.at), c.within);
    EXPECT_EQ(next_hours_change(hours, c.at), c.next_change);
  }
}

}  // namespace
}  // namespace qtf
