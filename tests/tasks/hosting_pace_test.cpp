#include "tasks/pace/hosting_pace.h"
#include "tasks/pace/hosting_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "testing/hosting_time.h"

namespace qtf {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The wall clock's reading when the steady clock reads 0. Only dates in Retry-After need it:
// 22:13:32 is 12 s after it, so that case waits 12 s.
constexpr std::time_t kWallStart = 1700000000;  // Tue, 14 Nov 2023 22:13:20 GMT

// One thing hosting does or meets, in order, with what the pace must answer.
struct Step {
  enum What { kStart, kAnswer, kOtherPage, kWait } what;
  seconds when;
  int status = 0;                        // kAnswer
  std::string retry_after;               // kAnswer
  seconds period{};                      // kStart
  bool slow_down = false;                // kAnswer, kOtherPage
  std::optional<SlowDownNotice> notice;  // kAnswer, kOtherPage
  seconds wait{};                        // kWait: from a tick at when to the next
};

Step start(seconds when, seconds period) { return {.what = Step::kStart, .when = when, .period = period}; }
// The expected slow-down follows from the status: 429 and 503 slow hosting down, while 500, 502 or
// 0 for no answer do not.
Step answer(seconds when, int status, std::string retry_after = "", std::optional<SlowDownNotice> notice = {}) {
  return {.what = Step::kAnswer,
          .when = when,
          .status = status,
          .retry_after = std::move(retry_after),
          .slow_down = status == 429 || status == 503,
          .notice = notice};
}
// There is no status to give here: such a page is always expected to slow hosting down, and a
// notice about it carries status 0.
Step other_page(seconds when, std::optional<SlowDownNotice> notice = {}) {
  return {.what = Step::kOtherPage, .when = when, .slow_down = true, .notice = notice};
}
Step wait(seconds when, seconds expected) { return {.what = Step::kWait, .when = when, .wait = expected}; }

// Expected once a slow-down is known to last a minute, counting the wait just asked for. With 429
// at 0 s and again at 30 s, a wait of 40 s reaches 70 s and is told at once; a wait of 29 s ends
// at 59 s and is not.
constexpr SlowDownNotice lasting(int status) { return {SlowDownNoticeKind::kLasting, status}; }
// Carries the status of the latest slow-down answer, which need not be the one told at the start:
// a notice given for 429 is ended with 503 when a 503 came in between.
constexpr SlowDownNotice over(int status) { return {SlowDownNoticeKind::kOver, status}; }

// The pace asks the schedule for its waits; a tick at a step's time ends at once, so the
// wait is the time from one tick to the next.
TEST(HostingPace, ObeysTheServiceAndReturnsToThePeriodAtTheFirstGoodAnswer) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  using s = seconds;
  const std::vector<Case> cases = {
      {"a healthy service: the period",
       {start(s(0), s(1)), answer(s(0), 200), wait(s(0), s(1)), answer(s(1), 302), wait(s(1), s(1))}},
      {"429 with Retry-After in seconds: waited to the second, then the period",
       {start(s(0), s(1)), answer(s(0), 429, "6"), wait(s(0), s(6)), answer(s(6), 200), wait(s(6), s(1))}},
      {"Retry-After as a date",
       {start(s(0), s(1)), answer(s(0), 503, "Tue, 14 Nov 2023 22:13:32 GMT"), wait(s(0), s(12))}},
      {"Retry-After shorter than the period, or 0, or a date gone by: the period",
       {start(s(0), s(10)), answer(s(0), 429, "2"), wait(s(0), s(10)), answer(s(10), 429, "0"), wait(s(10), s(10)),
        answer(s(20), 503, "Sun, 06 Nov 1994 08:49:37 GMT"), wait(s(20), s(10))}},
      {"without Retry-After the wait doubles from the period up to a minute",
       {start(s(0), s(1)), answer(s(0), 503), wait(s(0), s(2)), answer(s(2), 503), wait(s(2), s(4)),
        answer(s(6), 429), wait(s(6), s(8)), answer(s(14), 503), wait(s(14), s(16)),
        answer(s(30), 503, "", lasting(503)), wait(s(30), s(32)), answer(s(62), 503), wait(s(62), s(60)),
        answer(s(122), 429), wait(s(122), s(60))}},
      {"a Retry-After that is no number nor date backs off as if absent",
       {start(s(0), s(1)), answer(s(0), 429, "soon"), wait(s(0), s(2)), answer(s(2), 429, "-3"), wait(s(2), s(4))}},
      {"a period of 20 s doubles once and stops at the minute",
       {start(s(0), s(20)), answer(s(0), 429), wait(s(0), s(40)), answer(s(40), 429, "", lasting(429)),
        wait(s(40), s(60)), answer(s(100), 429), wait(s(100), s(60))}},
      {"a period above a minute is kept",
       {start(s(0), s(90)), answer(s(0), 429, "", lasting(429)), wait(s(0), s(90)), answer(s(90), 503),
        wait(s(90), s(90))}},
      {"Retry-After is cut to ten minutes",
       {start(s(0), s(1)), answer(s(0), 503, "86400", lasting(503)), wait(s(0), s(600))}},
      {"the first good answer brings the period back and starts the doubling anew",
       {start(s(0), s(1)), answer(s(0), 503), answer(s(2), 503), answer(s(6), 503), wait(s(6), s(8)),
        answer(s(14), 200), wait(s(14), s(1)), answer(s(15), 503), wait(s(15), s(2))}},
      {"no answer and other server errors neither slow down nor end a slow-down",
       {start(s(0), s(1)), answer(s(0), 0), answer(s(0), 500), wait(s(0), s(1)), answer(s(1), 503),
        wait(s(1), s(2)), answer(s(3), 0), wait(s(3), s(1)), answer(s(4), 502), answer(s(5), 503), wait(s(5), s(4)),
        answer(s(9), 404), wait(s(9), s(1))}},
      {"a later, shorter Retry-After does not shorten the wait asked for",
       {start(s(0), s(1)), answer(s(0), 429, "100", lasting(429)), answer(s(1), 429, "5"), wait(s(1), s(99))}},
      {"开始托管 does not shorten the wait asked for, and takes the new period",
       {start(s(0), s(1)), answer(s(0), 429, "300", lasting(429)), start(s(10), s(2)), wait(s(10), s(290)),
        answer(s(300), 200, "", over(429)), wait(s(300), s(2))}},
      {"a slow-down that lasts a minute is told once, and its end once",
       {start(s(0), s(1)), answer(s(0), 429, "30"), wait(s(0), s(30)), answer(s(30), 429, "40", lasting(429)),
        answer(s(70), 503, "30"), answer(s(100), 200, "", over(503)), answer(s(101), 200)}},
      {"a slow-down shorter than a minute is told neither at its start nor at its end",
       {start(s(0), s(1)), answer(s(0), 429, "30"), answer(s(30), 429, "29"), answer(s(59), 200)}},
      {"a page that is not the hall backs off as a 429 without Retry-After",
       {start(s(0), s(1)), other_page(s(0)), wait(s(0), s(2)), other_page(s(2)), wait(s(2), s(4)),
        answer(s(6), 200), wait(s(6), s(1))}},
      {"pages that are not the hall for a minute are told by status 0",
       {start(s(0), s(10)), other_page(s(0)), other_page(s(20), lasting(0)), answer(s(60), 200, "", over(0))}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostingSchedule schedule([] { return 0.5; });
    HostingPace pace(schedule);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      SCOPED_TRACE("step " + std::to_string(i) + " at " + std::to_string(step.when.count()) + " s");
      switch (step.what) {
        case Step::kStart:
          schedule.start(step.period, at(step.when), kWallStart + step.when.count());
          break;
        case Step::kAnswer:
          EXPECT_EQ(pace.answered(step.status, step.retry_after, at(step.when), kWallStart + step.when.count()),
                    (PaceStep{step.slow_down, step.notice}));
          break;
        case Step::kOtherPage:
          EXPECT_EQ(pace.answered_with_other_page(at(step.when)), (PaceStep{true, step.notice}));
          break;
        case Step::kWait:
          schedule.tick_started(at(step.when), kWallStart + step.when.count());
          schedule.tick_ended(at(step.when), kWallStart + step.when.count());
          EXPECT_EQ(schedule.next_tick_at() - at(step.when), step.wait);
          break;
      }
    }
  }
}

TEST(HostingPace, TellsWhatSlowedItAndHoldsEveryRequestUntilTheWaitAskedFor) {
  HostingSchedule schedule;
  HostingPace pace(schedule);
  schedule.start(seconds(1), at(seconds(0)), kWallStart);
  EXPECT_FALSE(pace.slowed_down());
  EXPECT_TRUE(schedule.may_request(at(seconds(0))));

  pace.answered(429, "6", at(seconds(10)), kWallStart);
  EXPECT_TRUE(pace.slowed_down());
  EXPECT_EQ(pace.slow_down_status(), 429);
  EXPECT_EQ(schedule.held_until(), at(seconds(16)));
  EXPECT_FALSE(schedule.may_request(at(milliseconds(15999))));
  EXPECT_TRUE(schedule.may_request(at(seconds(16))));

  pace.answered_with_other_page(at(seconds(16)));
  EXPECT_EQ(pace.slow_down_status(), 0);

  pace.answered(200, "", at(seconds(20)), kWallStart + 10);
  EXPECT_FALSE(pace.slowed_down());
}

}  // namespace
}  // namespace qtf
