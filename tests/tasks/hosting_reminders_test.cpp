// The rules that keep an unattended run from going quiet: the stall, the repeats of a
// take's notice, the digest and the wake-up.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "page_fixtures.h"
#include "tasks/reminders/hosting_digest.h"
#include "tasks/reminders/notice_text.h"
#include "tasks/watch/stall_watch.h"
#include "tasks/reminders/take_reminder.h"
#include "tasks/watch/wake_watch.h"
#include "testing/hosting_time.h"
#include "testing/scoped_environment.h"

namespace qtf {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// The watch allows five times the wait to the next tick, but at least two minutes, counted from
// the start or from the last tick that ended. A wait of 1 s gives 120 s, as five seconds would be
// too few; 60 s gives 300 s; ten minutes after a tick at 10 s give 50 minutes and 10 s.
TEST(StallWatch, TellsOnceWhenNoTickEndsForFiveWaitsAndTwoMinutesAndOnceWhenOneEnds) {
  struct Step {
    enum What { kStart, kCheck, kTickEnded, kStop } what;
    HostingClock::duration when;
    HostingClock::duration wait{};  // kStart, kTickEnded: the wait to the next tick
    // Left out of a row when the step must say nothing, so silence is checked too.
    std::optional<HostingNoticeKind> notice{};
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  using S = Step;
  const auto stalled = HostingNoticeKind::kStalled;
  const auto over = HostingNoticeKind::kStallOver;
  // After the stall ends at 601 s the count begins again: 720 s is 119 s later and quiet, 721 s is
  // told as a new stall. After a stop, a late tick does not bring the notice that a stall is over,
  // even though the stall had been told.
  const std::vector<Case> cases = {
      {"a period of a second: two minutes, once, then the end of the stall",
       {{S::kStart, seconds(0), seconds(1)},
        {S::kCheck, seconds(119)},
        {S::kCheck, seconds(120), {}, stalled},
        {S::kCheck, seconds(600)},
        {S::kTickEnded, seconds(601), seconds(1), over},
        {S::kCheck, seconds(720)},
        {S::kCheck, seconds(721), {}, stalled}}},
      {"a wait of a minute: five of them",
       {{S::kStart, seconds(0), seconds(60)}, {S::kCheck, seconds(299)}, {S::kCheck, seconds(300), {}, stalled}}},
      {"the wait after the last tick counts, a slow-down's say",
       {{S::kStart, seconds(0), seconds(1)},
        {S::kTickEnded, seconds(10), minutes(10)},
        {S::kCheck, minutes(49)},
        {S::kCheck, seconds(10) + minutes(50), {}, stalled}}},
      {"ticks that end keep it quiet",
       {{S::kStart, seconds(0), seconds(1)},
        {S::kTickEnded, seconds(100), seconds(1)},
        {S::kCheck, seconds(219)},
        {S::kTickEnded, seconds(219), seconds(1)},
        {S::kCheck, seconds(300)}}},
      {"stopped hosting is not watched, and a stall is forgotten untold",
       {{S::kStart, seconds(0), seconds(1)},
        {S::kCheck, seconds(200), {}, stalled},
        {S::kStop, seconds(201)},
        {S::kCheck, seconds(1000)},
        {S::kTickEnded, seconds(1001), seconds(1)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new watch for each case, kept over its steps, since a check depends on what was already
    // told.
    StallWatch watch;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      const Step& step = c.steps[i];
      std::optional<HostingNotice> notice;
      switch (step.what) {
        case S::kStart: watch.start(at(step.when), step.wait); break;
        case S::kCheck: notice = watch.check(at(step.when)); break;
        case S::kTickEnded: notice = watch.tick_ended(at(step.when), step.wait); break;
        case S::kStop: watch.stop(); break;
      }
      EXPECT_EQ(notice.has_value(), step.notice.has_value());
      // The kinds are compared only when both exist; the line above has already failed if just one
      // does.
      if (notice && step.notice) {
        EXPECT_EQ(notice->kind, *step.notice);
      }
    }
  }
}

TEST(StallWatch, SaysHowLongHostingStoodStill) {
  StallWatch watch;
  watch.start(at(seconds(0)), seconds(1));
  // 185 s are 3 minutes and 5 s, and the text gives whole minutes: 3.
  const std::optional<HostingNotice> notice = watch.check(at(seconds(185)));
  ASSERT_TRUE(notice);
  EXPECT_TRUE(watch.stalled());
  EXPECT_EQ(notice_text(*notice),
            (NoticeText{.title = gbk("栖桐坊托管停滞"), .lines = {gbk("托管已 3 分钟没有完成一次刷新，请看一下程序。")}}));
  // The value is read without a check because the watch is stalled at this point, and a tick that
  // ends then brings a notice.
  EXPECT_EQ(notice_text(*watch.tick_ended(at(seconds(186)), seconds(1))),
            (NoticeText{.title = gbk("栖桐坊托管恢复"), .lines = {gbk("托管又在完成刷新了。")}}));
  EXPECT_FALSE(watch.stalled());
}

const TakenTask kTask{"17", "12.00", "3.50", "buyer-b"};

TEST(TakeReminder, RepeatsEveryIntervalTwelveTimesAtMost) {
  TakeReminder reminder;
  reminder.set_interval(minutes(5));
  // The answer tells whether repeats will follow. The interval has to be set first, as a noughth
  // interval gives false.
  ASSERT_TRUE(reminder.taken(kTask, at(minutes(0))));
  for (int repeat = 1; repeat <= kMostTakeRepeats; ++repeat) {
    SCOPED_TRACE(repeat);
    const HostingClock::time_point due_at = at(minutes(5 * repeat));
    EXPECT_EQ(reminder.next_at(), due_at);
    // Asking too early gives nothing and does not use up the repeat, which still comes a second
    // later.
    EXPECT_EQ(reminder.due(due_at - seconds(1)), std::nullopt);
    const std::optional<NoticeText> notice = reminder.due(due_at);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->lines.back(), gbk(("第 " + std::to_string(repeat) + " 次提醒，点“知道了”停止提醒").c_str()));
    EXPECT_TRUE(notice->acknowledgeable);
  }
  // The last repeat ends the ringing by itself, without an acknowledgement.
  EXPECT_FALSE(reminder.ringing());
  EXPECT_EQ(reminder.next_at(), std::nullopt);
  EXPECT_EQ(reminder.due(at(hours(5))), std::nullopt);
}

TEST(TakeReminder, RepeatsTheTakesOwnNotice) {
  TakeReminder reminder;
  reminder.set_interval(minutes(1));
  reminder.taken(kTask, at(minutes(0)));
  NoticeText expected = notice_text(kTask);
  expected.lines.push_back(gbk("第 1 次提醒，点“知道了”停止提醒"));
  expected.acknowledgeable = true;
  expected.repeat = true;
  EXPECT_EQ(reminder.due(at(minutes(1))), expected);
}

TEST(TakeReminder, NothingRepeatsAfterTheAcknowledgement) {
  TakeReminder reminder;
  reminder.set_interval(minutes(5));
  reminder.taken(kTask, at(minutes(0)));
  ASSERT_TRUE(reminder.due(at(minutes(5))));
  // Returns whether something was ringing, which is why the second call below gives false.
  EXPECT_TRUE(reminder.acknowledge());
  EXPECT_FALSE(reminder.ringing());
  EXPECT_EQ(reminder.due(at(minutes(10))), std::nullopt);
  EXPECT_FALSE(reminder.acknowledge()) << "nothing rang any more";

  reminder.taken(kTask, at(minutes(20)));
  EXPECT_EQ(reminder.next_at(), at(minutes(25))) << "the next take rings again";
}

TEST(TakeReminder, ANoughtIntervalSendsTheFirstNoticeOnly) {
  TakeReminder reminder;
  reminder.set_interval(minutes(0));
  EXPECT_FALSE(reminder.taken(kTask, at(minutes(0))));
  EXPECT_EQ(reminder.next_at(), std::nullopt);
  EXPECT_EQ(reminder.due(at(hours(1))), std::nullopt);
}

// A timer that fires late (the system slept) sends the repeats missed as one.
TEST(TakeReminder, ALateRepeatCountsFromWhenItWentOut) {
  TakeReminder reminder;
  reminder.set_interval(minutes(5));
  reminder.taken(kTask, at(minutes(0)));
  // By minute 62 the repeats of minutes 5 to 60 are overdue, twelve of them. One goes out, and the
  // next is due five minutes after that, at 67 and not at 65. The missed ones do not count towards
  // the limit, or none would be left.
  ASSERT_TRUE(reminder.due(at(minutes(62))));
  EXPECT_EQ(reminder.due(at(minutes(62))), std::nullopt);
  EXPECT_EQ(reminder.next_at(), at(minutes(67)));
}

TEST(HostingDigest, ReportsEachIntervalWhatHostingDidInIt) {
  HostingStatus status{.state = HostingState::kRunning, .period_ms = 1000, .tasks_taken = 1};
  HostingDigest digest;
  digest.set_interval(hours(2), at(hours(0)));
  digest.start(at(hours(0)));
  const Text refused = gbk("711 发送请求失败!");

  // The arguments after the time are the tasks tried in this tick, its error and the present
  // status. One hour is short of the two-hour interval, so the tick is only added up.
  EXPECT_EQ(digest.tick_ended(at(hours(1)), 2, refused, status), std::nullopt);
  // This tick completes the interval and is counted in the report: 2 ticks, 2 + 1 = 3 tasks tried.
  // Its empty error does not erase the earlier one, while the tasks taken come from the status.
  const std::optional<HostingNotice> first = digest.tick_ended(at(hours(2)), 1, "", status);
  ASSERT_TRUE(first);
  EXPECT_EQ(notice_text(*first), (NoticeText{.title = gbk("栖桐坊托管汇报"),
                                             .lines = {gbk("近 120 分钟：刷新 2 次，尝试 3 个任务"),
                                                       gbk("已抢到 1 个任务"), gbk("最近的错误：711 发送请求失败!"),
                                                       gbk("当前状态：托管中")}}));

  EXPECT_EQ(digest.tick_ended(at(hours(3)), 0, "", status), std::nullopt);
  const std::optional<HostingNotice> second = digest.tick_ended(at(hours(4)), 0, "", status);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->ticks, 2) << "counted afresh";
  EXPECT_EQ(second->last_error, "");
  EXPECT_EQ(notice_text(*second).lines.at(2), gbk("最近的错误：无"));
}

TEST(HostingDigest, IsSentOnlyWhileHostingRunsWithAnInterval) {
  const HostingStatus status{.state = HostingState::kRunning, .period_ms = 1000};
  struct Case {
    const char* name;
    HostingClock::duration interval;
    bool started;
    bool stopped;
  };
  const std::vector<Case> cases = {
      {"off", hours(0), true, false},
      {"never started", hours(1), false, false},
      {"stopped", hours(1), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostingDigest digest;
    digest.set_interval(c.interval, at(hours(0)));
    if (c.started) digest.start(at(hours(0)));
    if (c.stopped) digest.stop();
    // Five hours are well past the interval, so only the missing interval, the missing start or
    // the stop can keep the digest quiet.
    EXPECT_EQ(digest.tick_ended(at(hours(5)), 1, "", status), std::nullopt);
  }
}

TEST(HostingDigest, AnIntervalSetWhileHostingCountsFromThen) {
  const HostingStatus status{.state = HostingState::kRunning, .period_ms = 1000};
  HostingDigest digest;
  digest.start(at(hours(0)));
  digest.set_interval(hours(1), at(hours(3)));
  // Counted from the change at hour 3 and not from the start, so the hour ends at 4; otherwise the
  // digest would be long overdue here.
  EXPECT_EQ(digest.tick_ended(at(hours(3) + minutes(59)), 0, "", status), std::nullopt);
  EXPECT_TRUE(digest.tick_ended(at(hours(4)), 0, "", status));
}

TEST(WakeWatch, AGrowingGapBetweenTheClocksIsTheTimeSlept) {
  struct Step {
    HostingClock::duration gap;
    std::optional<HostingClock::duration> slept;
  };
  // Given the gap at the start, so that sleep from before the watch began is not reported. Each
  // sample is compared with the one before it, even when that one told nothing: 3611 s - 10.5 s is
  // 3600.5 s.
  WakeWatch watch(seconds(10));
  const std::vector<Step> steps = {
      {std::chrono::milliseconds(10'500), std::nullopt},  // below a second: no sleep
      {seconds(3611), seconds(3600) + std::chrono::milliseconds(500)},
      {seconds(3611), std::nullopt},  // told once
      {seconds(3613), seconds(2)},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(watch.sample(steps[i].gap), steps[i].slept);
  }
  // The real clocks are read here, so only the sign can be checked; the gap itself depends on how
  // long the machine has slept.
  EXPECT_GE(sleep_clock_gap(), HostingClock::duration::zero());
}

TEST(HostingStatusText, TellsTheHoursTheStallTheWakeUpAndAnUnguardedSleep) {
  // The texts show local clock times, so the zone is fixed for 08:00:00 to come out on any
  // machine.
  ScopedEnvironment utc("TZ", "UTC0");
  constexpr std::time_t kMorning = 1700035200;  // 2023-11-15 08:00:00 UTC
  struct Case {
    HostingStatus status;
    const char* text;
  };
  // A stall takes the place of the running state's words, and 3900 s of sleep are shown as 65
  // minutes. The warning about sleep appears while hosting runs but not after the worker has
  // stopped it, although the flag is set in both.
  const std::vector<Case> cases = {
      {{.state = HostingState::kOutsideHours, .resumes_at = kMorning}, "等待托管时间 · 08:00:00 开始 · 已抢到 0 个任务"},
      {{.state = HostingState::kRunning,
        .period_ms = 1000,
        .filter_text = "10 < 20",
        .stalled = true,
        .slept_seconds = 3900,
        .woke_at = kMorning,
        .sleep_unguarded = true},
       "托管停滞 · 每 1 秒 · 10 < 20 · 已抢到 0 个任务 · 无法阻止系统休眠（没有 logind） · 休眠 65 分钟，08:00:00 唤醒"},
      {{.state = HostingState::kStoppedByWorker, .sleep_unguarded = true}, "已停止托管 · 已抢到 0 个任务"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(hosting_status_text(c.status), gbk(c.text));
  }
}

}  // namespace
}  // namespace qtf
