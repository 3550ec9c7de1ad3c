#include "tasks/pace/hosting_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tasks/pace/hosting_pace.h"
#include "testing/hosting_time.h"
#include "testing/scoped_environment.h"

namespace qtf {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr std::time_t kWallStart = 1700000000;  // Tue, 14 Nov 2023 22:13:20 GMT

std::time_t wall_at(milliseconds since_start) {
  return kWallStart + std::chrono::duration_cast<seconds>(since_start).count();
}

// One thing that happens to hosting, at a time since the start, and when the next tick is
// due after it.
struct Step {
  enum What { kStart, kStop, kTickStarts, kAnswer, kTickEnds, kTimerInFlight, kWake, kWaitForHours } what;
  milliseconds when;
  milliseconds period{};    // kStart
  int status = 0;           // kAnswer
  std::string retry_after;  // kAnswer
  std::optional<milliseconds> next{};  // the next tick's time after the step, when checked
  std::optional<bool> may_request{};   // at when, after the step, when checked
};

Step start(milliseconds when, milliseconds period, std::optional<milliseconds> next) {
  return {.what = Step::kStart, .when = when, .period = period, .next = next};
}
Step stop(milliseconds when) { return {.what = Step::kStop, .when = when}; }
Step tick_starts(milliseconds when) { return {.what = Step::kTickStarts, .when = when}; }
Step answer(milliseconds when, int status, std::string retry_after, std::optional<bool> may_request = {}) {
  return {.what = Step::kAnswer,
          .when = when,
          .status = status,
          .retry_after = std::move(retry_after),
          .may_request = may_request};
}
Step tick_ends(milliseconds when, milliseconds next) { return {.what = Step::kTickEnds, .when = when, .next = next}; }
Step timer_in_flight(milliseconds when, milliseconds next) {
  return {.what = Step::kTimerInFlight, .when = when, .next = next};
}
Step wake(milliseconds when, milliseconds next) { return {.what = Step::kWake, .when = when, .next = next}; }
Step wait_for_hours(milliseconds when, milliseconds next) {
  return {.what = Step::kWaitForHours, .when = when, .next = next};
}

// The hosting hours of these tests begin at 22:14 UTC, 40 s after the clocks start.
const HostingHours kHoursFrom2214 = hosting_hours_from("22:14", "23:00");

TEST(HostingSchedule, KeepsThePeriodStartToStartAndEveryWaitTheServiceAskedFor) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  using ms = milliseconds;
  const std::vector<Case> cases = {
      {"the period from tick start to tick start, however long the tick",
       {start(ms(0), ms(1000), ms(1000)), tick_starts(ms(1000)), tick_ends(ms(1300), ms(2000)),
        tick_starts(ms(2000)), tick_ends(ms(2999), ms(3000))}},
      {"a tick longer than the period: the next at its end",
       {start(ms(0), ms(1000), ms(1000)), tick_starts(ms(1000)), tick_ends(ms(2500), ms(2500))}},
      {"Retry-After equal to the period, on an answer 800 ms into the tick",
       {start(ms(0), ms(1000), ms(1000)), tick_starts(ms(1000)), answer(ms(1800), 429, "1", false),
        tick_ends(ms(1800), ms(2800))}},
      {"Retry-After shorter than the period: the period",
       {start(ms(0), ms(10000), ms(10000)), tick_starts(ms(10000)), answer(ms(10200), 429, "2", false),
        tick_ends(ms(10200), ms(20000))}},
      {"Retry-After longer than the period",
       {start(ms(0), ms(1000), ms(1000)), tick_starts(ms(1000)), answer(ms(1800), 503, "3"),
        tick_ends(ms(1800), ms(4800))}},
      {"Retry-After as a date, counted from the answer's wall time",
       {start(ms(0), ms(1000), ms(1000)), tick_starts(ms(1000)),
        answer(ms(1800), 503, "Tue, 14 Nov 2023 22:13:32 GMT"), tick_ends(ms(1900), ms(12800))}},
      {"a wait asked for holds every request until its end, and no longer",
       {start(ms(0), ms(1000), ms(1000)), tick_starts(ms(1000)), answer(ms(1800), 429, "3", false),
        answer(ms(4799), 200, "", false), answer(ms(4800), 200, "", true)}},
      {"a wake-up during the wait keeps it; after it, a tick at once",
       {start(ms(0), ms(1000), ms(1000)), tick_starts(ms(1000)), answer(ms(1800), 429, "3"),
        tick_ends(ms(1800), ms(4800)), wake(ms(2000), ms(4800)), wake(ms(5000), ms(5000))}},
      {"开始托管 during the wait keeps it and takes the new period",
       {start(ms(0), ms(1000), ms(1000)), tick_starts(ms(1000)), answer(ms(1800), 429, "3"),
        tick_ends(ms(1800), ms(4800)), start(ms(2000), ms(2000), ms(4800)), tick_starts(ms(4800)),
        tick_ends(ms(4900), ms(6800))}},
      {"开始托管 again with the same period keeps the tick due",
       {start(ms(0), ms(1000), ms(1000)), start(ms(500), ms(1000), ms(1000))}},
      {"stopped and started again, the wait asked for still holds",
       {start(ms(0), ms(1000), ms(1000)), answer(ms(500), 429, "5"), stop(ms(600)),
        start(ms(700), ms(1000), ms(5500))}},
      {"hours that begin later: the next tick at their start",
       {start(ms(0), ms(1000), ms(1000)), wait_for_hours(ms(0), ms(40000))}},
      {"hours that begin during a wait asked for: the wait's end",
       {start(ms(0), ms(1000), ms(1000)), answer(ms(0), 429, "60"), wait_for_hours(ms(0), ms(60000))}},
      {"the timer firing while a tick is in flight looks again a period on",
       {start(ms(0), ms(1000), ms(1000)), tick_starts(ms(1000)), timer_in_flight(ms(2000), ms(3000)),
        tick_ends(ms(3500), ms(3500))}},
  };
  ScopedEnvironment utc("TZ", "UTC0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostingSchedule schedule([] { return 0.5; });
    schedule.set_hours(kHoursFrom2214);
    HostingPace pace(schedule);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      SCOPED_TRACE("step " + std::to_string(i) + " at " + std::to_string(step.when.count()) + " ms");
      const HostingClock::time_point now = at(step.when);
      const std::time_t wall_now = wall_at(step.when);
      switch (step.what) {
        case Step::kStart: schedule.start(step.period, now, wall_now); break;
        case Step::kStop: schedule.stop(); break;
        case Step::kTickStarts:
          EXPECT_TRUE(schedule.due(now));
          schedule.tick_started(now, wall_now);
          break;
        case Step::kAnswer: pace.answered(step.status, step.retry_after, now, wall_now); break;
        case Step::kTickEnds: schedule.tick_ended(now, wall_now); break;
        case Step::kTimerInFlight: schedule.tick_skipped(now, wall_now); break;
        case Step::kWake: schedule.tick_soon(now); break;
        case Step::kWaitForHours:
          EXPECT_FALSE(schedule.within_hours(wall_now));
          EXPECT_EQ(schedule.wait_for_hours(now, wall_now), kWallStart + 40);
          break;
      }
      if (step.next) {
        EXPECT_EQ(schedule.next_tick_at(), at(*step.next));
        EXPECT_FALSE(schedule.due(at(*step.next) - std::chrono::nanoseconds(1)));
        EXPECT_TRUE(schedule.due(at(*step.next)));
      }
      if (step.may_request) {
        EXPECT_EQ(schedule.may_request(now), *step.may_request);
      }
    }
  }
}

TEST(HostingSchedule, RandomWaitsAreDrawnFromTickStartAndNeverEndBeforeTheServiceAllows) {
  struct Case {
    const char* name;
    bool random_intervals;
    std::vector<double> draws;  // one per wait
    const char* retry_after;    // answered with 429 100 ms into the first tick when not null
    std::vector<milliseconds> next_ticks;  // after 开始托管 at 0, then after each tick of 1 s
  };
  const Case cases[] = {
      {"off: the period exactly", false, {0.9, 0.1}, nullptr, {milliseconds(10000), milliseconds(20000)}},
      {"the lowest draw, then a high one", true, {0.0, 0.9990234375}, nullptr, {milliseconds(8000), milliseconds(19996)}},
      {"a middle draw", true, {0.25, 0.25}, nullptr, {milliseconds(9000), milliseconds(18000)}},
      {"a Retry-After beyond the draw", true, {0.0, 0.0}, "20", {milliseconds(8000), milliseconds(28100)}},
      {"a Retry-After within the draw", true, {0.0, 0.875}, "3", {milliseconds(8000), milliseconds(19500)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t next_draw = 0;
    HostingSchedule schedule([&] { return c.draws.at(next_draw++); });
    HostingPace pace(schedule);
    schedule.set_random_intervals(c.random_intervals);
    schedule.start(seconds(10), at(seconds(0)), kWallStart);
    std::vector<milliseconds> next_ticks = {std::chrono::duration_cast<milliseconds>(schedule.next_tick_at() - at({}))};
    const HostingClock::time_point started = schedule.next_tick_at();
    schedule.tick_started(started, kWallStart);
    if (c.retry_after) pace.answered(429, c.retry_after, started + milliseconds(100), kWallStart);
    schedule.tick_ended(started + seconds(1), kWallStart);
    next_ticks.push_back(std::chrono::duration_cast<milliseconds>(schedule.next_tick_at() - at({})));
    EXPECT_EQ(next_ticks, c.next_ticks);
  }
}

TEST(HostingSchedule, RandomWaitsFallWithinAFifthOfThePeriodAroundIt) {
  std::mt19937 generator(20240601);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  HostingSchedule schedule([&] { return unit(generator); });
  schedule.set_random_intervals(true);
  schedule.start(seconds(10), at(seconds(0)), kWallStart);
  constexpr int kDraws = 20000;
  HostingClock::duration shortest = HostingClock::duration::max();
  HostingClock::duration longest = HostingClock::duration::min();
  double sum_seconds = 0;
  for (int i = 0; i < kDraws; ++i) {
    const HostingClock::time_point started = schedule.next_tick_at();
    schedule.tick_started(started, kWallStart);
    schedule.tick_ended(started, kWallStart);
    const HostingClock::duration wait = schedule.next_tick_at() - started;
    shortest = std::min(shortest, wait);
    longest = std::max(longest, wait);
    sum_seconds += std::chrono::duration<double>(wait).count();
  }
  EXPECT_GE(shortest, seconds(8));
  EXPECT_LE(longest, seconds(12));
  EXPECT_LT(shortest, milliseconds(8050));  // the whole range is drawn from
  EXPECT_GT(longest, milliseconds(11950));
  EXPECT_NEAR(sum_seconds / kDraws, 10.0, 0.1);  // the mean rate is the period's
}

TEST(HostingSchedule, APlanChangesThePeriodAtAnHourBoundary) {
  // 2 s until 23:00 UTC, 4 s from then on.
  constexpr std::time_t k2300 = kWallStart + 2800;
  HostingSchedule schedule;
  schedule.set_plan([](std::time_t wall, HostingClock::duration period, const HostingHours&) {
    return wall < k2300 ? 2 * period : 4 * period;
  });
  schedule.start(seconds(1), at(seconds(0)), kWallStart);
  EXPECT_EQ(schedule.next_tick_at(), at(seconds(2)));
  const HostingClock::time_point last_before = at(seconds(2798));
  schedule.tick_started(last_before, kWallStart + 2798);
  schedule.tick_ended(last_before + milliseconds(500), kWallStart + 2798);
  EXPECT_EQ(schedule.next_tick_at(), at(seconds(2800)));
  schedule.tick_started(at(seconds(2800)), k2300);
  schedule.tick_ended(at(seconds(2800)), k2300);
  EXPECT_EQ(schedule.next_tick_at(), at(seconds(2804)));
  EXPECT_EQ(schedule.period(), seconds(1)) << "the worker's period stays what it was";
}

}  // namespace
}  // namespace qtf
