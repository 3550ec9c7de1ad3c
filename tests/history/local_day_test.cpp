#include "history/local_day.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/local_wall_time.h"
#include "testing/scoped_environment.h"

namespace qtf {
namespace {

TEST(LocalDay, FollowsTheLocalCalendarAcrossClockChanges) {
  const ScopedEnvironment zone("TZ", kBerlin);
  struct Case {
    const char* name;
    std::time_t at;
    const char* day;
    long long day_length;  // seconds from its start to the next day's
    const char* week_starts;
    int hour;
  };
  const std::vector<Case> cases = {
      {"Saturday before the spring change, 23:59:59", utc_wall_time(2026, 3, 28, 22, 59, 59), "2026-03-28", 86400,
       "2026-03-23", 23},
      {"the 23-hour Sunday, 00:00:00", utc_wall_time(2026, 3, 28, 23, 0, 0), "2026-03-29", 82800, "2026-03-23", 0},
      {"the 23-hour Sunday, 03:00:00 just after the change", utc_wall_time(2026, 3, 29, 1, 0, 0), "2026-03-29", 82800,
       "2026-03-23", 3},
      {"Monday 00:00:00 starts a week", utc_wall_time(2026, 3, 29, 22, 0, 0), "2026-03-30", 86400, "2026-03-30", 0},
      {"the 25-hour Sunday, 02:30 the second time", utc_wall_time(2026, 10, 25, 1, 30, 0), "2026-10-25", 90000, "2026-10-19",
       2},
      {"a Sunday ends its week", utc_wall_time(2026, 10, 25, 22, 59, 59), "2026-10-25", 90000, "2026-10-19", 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(local_day(c.at), c.day);
    const std::time_t start = local_day_start(c.at);
    EXPECT_LE(start, c.at);
    EXPECT_EQ(local_day(start), c.day);
    EXPECT_EQ(local_day(start - 1), local_day(local_day_start_before(c.at, 1)));
    EXPECT_EQ(next_local_day_start(c.at) - start, c.day_length);
    EXPECT_EQ(local_day_start_of(c.day), start);
    EXPECT_EQ(local_day(week_start(c.at)), c.week_starts);
    EXPECT_EQ(week_start(c.at), local_day_start_of(c.week_starts));
    EXPECT_EQ(local_hour(c.at), c.hour);
  }
}

TEST(LocalDay, ADateThatIsNoneHasNoStart) {
  for (const char* text : {"", "~", "2026-03", "2026-03-29x", "yesterday"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(local_day_start_of(text), -1);
  }
}

TEST(LocalDay, IsoTimeCarriesTheOffsetInForce) {
  const ScopedEnvironment zone("TZ", kBerlin);
  EXPECT_EQ(local_time_iso(utc_wall_time(2026, 3, 29, 0, 59, 59)), "2026-03-29T01:59:59+0100");
  EXPECT_EQ(local_time_iso(utc_wall_time(2026, 3, 29, 1, 0, 0)), "2026-03-29T03:00:00+0200");
}

}  // namespace
}  // namespace qtf
