#include "tasks/pace/task_rest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "page_fixtures.h"
#include "tasks/grab/grab_outcome.h"
#include "testing/hosting_time.h"

namespace qtf {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;


// One thing hosting does with the rule, in order, with what it must answer.
struct RestStep {
  enum What { kGrab, kAsk, kClear, kLength } what;
  HostingClock::duration when{};
  Text task_id;
  GrabOutcome outcome;                  // kGrab
  bool rests = false;                   // kGrab: the task rests from now on
  std::optional<TaskResting> resting;   // kAsk
  HostingClock::duration length{};      // kLength
};

RestStep grab(seconds when, Text id, GrabOutcome outcome, bool rests) {
  return {.what = RestStep::kGrab, .when = when, .task_id = std::move(id), .outcome = std::move(outcome), .rests = rests};
}
RestStep ask(seconds when, Text id, std::optional<TaskResting> resting = {}) {
  return {.what = RestStep::kAsk, .when = when, .task_id = std::move(id), .resting = std::move(resting)};
}
RestStep clear(seconds when) { return {.what = RestStep::kClear, .when = when}; }
RestStep length(seconds when, HostingClock::duration rest) {
  return {.what = RestStep::kLength, .when = when, .length = rest};
}

TEST(TaskRest, ATaskRefusedForALastingReasonRestsItsLengthUntilHostingStartsAgain) {
  const GrabOutcome video = check_refusal(gbk("视频认证失败"));
  const GrabOutcome taken = lost_on_buyer_page();
  const GrabOutcome limit = check_refusal(gbk("您今天的接单数已达上限"));
  struct Case {
    const char* name;
    HostingClock::duration length;
    std::vector<RestStep> steps;
  };
  using s = seconds;
  const std::vector<Case> cases = {
      {"rests for its length, then is checked again",
       minutes(5),
       {grab(s(0), "17", video, true), ask(s(0), "17", TaskResting{video.row_text, at(s(300))}),
        ask(s(299), "17", TaskResting{video.row_text, at(s(300))}), ask(s(300), "17"), ask(s(10), "18")}},
      {"each task rests on its own, with its own refusal",
       minutes(5),
       {grab(s(0), "17", video, true), grab(s(60), "18", taken, true),
        ask(s(320), "18", TaskResting{taken.row_text, at(s(360))}), ask(s(320), "17")}},
      {"refused again after its rest, it rests again from then",
       minutes(1),
       {grab(s(0), "17", video, true), ask(s(60), "17"), grab(s(61), "17", video, true),
        ask(s(100), "17", TaskResting{video.row_text, at(s(121))})}},
      {"answers that can change by the next tick never rest",
       minutes(5),
       {grab(s(0), "17", GrabOutcome{}, false), grab(s(0), "18", not_taken(), false), grab(s(0), "19", limit, false),
        grab(s(0), "20", check_refusal(gbk("请先登录")), false), ask(s(1), "17"), ask(s(1), "18"), ask(s(1), "19"),
        ask(s(1), "20")}},
      {"a row without a task id never rests", minutes(5), {grab(s(0), "", video, false), ask(s(1), "")}},
      {"off: nothing rests", HostingClock::duration::zero(), {grab(s(0), "17", video, false), ask(s(1), "17")}},
      {"开始托管 clears every rest",
       minutes(5),
       {grab(s(0), "17", video, true), grab(s(0), "18", taken, true), clear(s(10)), ask(s(10), "17"),
        ask(s(10), "18"), grab(s(20), "17", video, true), ask(s(21), "17", TaskResting{video.row_text, at(s(320))})}},
      {"turned off, rests under way end; a new length counts for new rests",
       minutes(5),
       {grab(s(0), "17", video, true), length(s(10), HostingClock::duration::zero()), ask(s(10), "17"),
        length(s(20), minutes(1)), grab(s(20), "17", video, true), ask(s(21), "17", TaskResting{video.row_text, at(s(80))})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaskRest rest(c.length);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const RestStep& step = c.steps[i];
      SCOPED_TRACE("step " + std::to_string(i));
      switch (step.what) {
        case RestStep::kGrab:
          EXPECT_EQ(rest.grab_ended(step.task_id, step.outcome, at(step.when)), step.rests);
          break;
        case RestStep::kAsk:
          EXPECT_EQ(rest.resting(step.task_id, at(step.when)), step.resting);
          break;
        case RestStep::kClear:
          rest.clear();
          break;
        case RestStep::kLength:
          rest.set_length(step.length);
          break;
      }
    }
  }
}

TEST(TaskRest, HoldsNoMoreThanTheTasksRefusedWithinOneRest) {
  // A long day: a new refused task every second, 50 a minute, for 24 hours, resting a minute.
  TaskRest rest(minutes(1));
  const GrabOutcome video = check_refusal(gbk("视频认证失败"));
  std::size_t most_held = 0;
  for (int minute = 0; minute < 24 * 60; ++minute) {
    for (int second = 0; second <= 50; ++second) {
      const Text id = std::to_string(minute) + "-" + std::to_string(second);
      ASSERT_TRUE(rest.grab_ended(id, video, at(minutes(minute) + seconds(second))));
      most_held = std::max(most_held, rest.held());
    }
  }
  // Those of the last 60 seconds: the rest of the minute before, and this minute's so far.
  EXPECT_LE(most_held, 51u);
}

}  // namespace
}  // namespace qtf
