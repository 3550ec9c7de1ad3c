#include "tasks/status/hosting_status.h"
#include "tasks/watch/hosting_watch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "page_fixtures.h"
#include "testing/hosting_time.h"
#include "testing/scoped_environment.h"

namespace qtf {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

// One step of what hosting sees, in order, with what the session rule must answer.
struct SessionStep {
  enum What { kEmptyHall, kRows, kLogin } what;
  // Used only for kEmptyHall: session_alive takes no time, so for rows and logins the value just
  // shows where the step lies.
  HostingClock::duration when;
  std::optional<bool> account_shown;  // kEmptyHall: what the member page shows, if asked
  bool check_due;                     // kEmptyHall: whether the member page is asked
  bool notice;                        // a session-lost notice goes out
  bool lost_after;
};

TEST(SessionWatch, AsksTheMemberPageAtMostOnceAMinuteAndTellsEachLossOnce) {
  struct Case {
    const char* name;
    std::vector<SessionStep> steps;
  };
  using S = SessionStep;
  // The minute runs from the last check that was due and includes its end: after a check at 0,
  // second 59 is too early and 60 is due; after that one, 119 is too early. Rows or a login clear
  // the loss but leave the minute running, so a login at 10 does not make 20 due. While the loss
  // lasts, the checks at 60 and 120 bring no further notice.
  const std::vector<Case> cases = {
      {"empty hall, live session: one check a minute, no notice",
       {{S::kEmptyHall, seconds(0), true, true, false, false},
        {S::kEmptyHall, seconds(30), {}, false, false, false},
        {S::kEmptyHall, seconds(59), {}, false, false, false},
        {S::kEmptyHall, seconds(60), true, true, false, false},
        {S::kEmptyHall, seconds(119), {}, false, false, false}}},
      {"rows between empty halls do not bring the next check forward",
       {{S::kEmptyHall, seconds(0), true, true, false, false},
        {S::kRows, seconds(10), {}, false, false, false},
        {S::kEmptyHall, seconds(20), {}, false, false, false}}},
      {"lost once: one notice, however long it stays lost",
       {{S::kEmptyHall, seconds(0), false, true, true, true},
        {S::kEmptyHall, seconds(30), {}, false, false, true},
        {S::kEmptyHall, seconds(60), false, true, false, true},
        {S::kEmptyHall, seconds(120), false, true, false, true}}},
      {"the service takes the session again, then loses it again: a second notice",
       {{S::kEmptyHall, seconds(0), false, true, true, true},
        {S::kEmptyHall, seconds(60), true, true, false, false},
        {S::kEmptyHall, seconds(120), false, true, true, true}}},
      {"rows prove the session",
       {{S::kEmptyHall, seconds(0), false, true, true, true},
        {S::kRows, seconds(5), {}, false, false, false},
        {S::kEmptyHall, seconds(60), false, true, true, true}}},
      {"a new login ends the loss; the next loss is told again",
       {{S::kEmptyHall, seconds(0), false, true, true, true},
        {S::kLogin, seconds(10), {}, false, false, false},
        {S::kEmptyHall, seconds(20), {}, false, false, false},
        {S::kEmptyHall, seconds(60), false, true, true, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionWatch watch;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const SessionStep& step = c.steps[i];
      SCOPED_TRACE("step " + std::to_string(i));
      bool notice = false;
      if (step.what == S::kEmptyHall) {
        // member_checked is given no time, so this call itself has to start the new minute when it
        // says yes. Ask once per empty hall.
        const bool due = watch.member_check_due(at(step.when));
        EXPECT_EQ(due, step.check_due);
        // A step that expects no check has no account_shown, and testing it keeps an unexpected
        // yes from reading an empty optional. The result tells whether a notice goes out.
        if (due && step.account_shown) notice = watch.member_checked(*step.account_shown);
      } else {
        watch.session_alive();
      }
      EXPECT_EQ(notice, step.notice);
      EXPECT_EQ(watch.lost(), step.lost_after);
    }
  }
}

TEST(OutageWatch, TellsOnceAfterTheThresholdAndOnceWhenBack) {
  // Two texts, to show that a change of error neither ends the outage nor restarts its count.
  const Text refused = "711 x";
  const Text silent = "712 y";
  struct Step {
    HostingClock::duration when;
    Text error;  // empty: the hall answered
    std::optional<HostingNoticeKind> notice;
    Text failing_after;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const auto unreachable = HostingNoticeKind::kServiceUnreachable;
  const auto back = HostingNoticeKind::kServiceBack;
  // With the threshold of 300 seconds, a failure at 299 is not told and one at 300 is, though the
  // error changed in between. An answer at 200 ends the first count, so failures from 250 on reach
  // the threshold at 550, not at 500. The end of an outage is told only if its start was: ten
  // seconds of failure pass without a notice. failing_error follows the latest error and is empty
  // after an answer.
  const std::vector<Case> cases = {
      {"failing for the whole threshold, then back",
       {{seconds(0), refused, {}, refused},
        {seconds(299), silent, {}, silent},
        {seconds(300), silent, unreachable, silent},
        {seconds(400), refused, {}, refused},
        {seconds(401), "", back, ""},
        {seconds(402), "", {}, ""}}},
      {"an answer in between starts the count again",
       {{seconds(0), refused, {}, refused},
        {seconds(200), "", {}, ""},
        {seconds(250), refused, {}, refused},
        {seconds(500), refused, {}, refused},
        {seconds(550), refused, unreachable, refused}}},
      {"a short outage is not told, nor its end", {{seconds(0), refused, {}, refused}, {seconds(10), "", {}, ""}}},
      {"a second outage is told again",
       {{seconds(0), refused, {}, refused},
        {seconds(300), refused, unreachable, refused},
        {seconds(301), "", back, ""},
        {seconds(400), silent, {}, silent},
        {seconds(700), silent, unreachable, silent}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutageWatch watch(minutes(5));
    for (const Step& step : c.steps) {
      SCOPED_TRACE(std::chrono::duration_cast<seconds>(step.when).count());
      const std::optional<HostingNotice> notice = watch.hall_request_ended(step.error, at(step.when));
      // Has to stop the test on a mismatch, as the lines below dereference both optionals.
      ASSERT_EQ(notice.has_value(), step.notice.has_value());
      if (notice) {
        EXPECT_EQ(notice->kind, *step.notice);
        if (notice->kind == unreachable) {
          // The notice carries the error of the request that crossed the threshold, not the one
          // that began the outage: "712 y" in the first case.
          EXPECT_EQ(notice->error_text, step.error);
          EXPECT_GE(notice->outage, minutes(5));
        }
      }
      EXPECT_EQ(watch.failing_error(), step.failing_after);
    }
  }
}

TEST(HostingStatusText, SaysTheStateWordFirstThenTheCauseAndTheLastTick) {
  const ScopedEnvironment utc("TZ", "UTC");
  const HallTrouble refused{HallTroubleKind::kCannotConnect, gbk("连接被拒绝")};
  struct Case {
    const char* name;
    HostingStatus status;
    const char* word;      // UTF-8
    bool trouble;
    const char* expected;  // the whole line, UTF-8
  };
  const std::vector<Case> cases = {
      {"at start", {}, "未托管", false, "未托管 · 已抢到 0 个任务"},
      {"running",
       {.state = HostingState::kRunning, .period_ms = 1500, .ticks = 12, .last_tick_at = 3723, .last_tick_ms = 35,
        .rows_read = 20, .tasks_tried = 2},
       "托管中", false,
       "托管中 · 每 1.5 秒 · 第 12 次 01:02:03 · 35 毫秒 · 读到 20 行 · 尝试 2 个任务 · 已抢到 0 个任务"},
      {"hall refused: the cause follows, no counts of a hall that did not come",
       {.state = HostingState::kRunning, .period_ms = 1000, .ticks = 1, .last_tick_at = 0, .last_tick_ms = 3001,
        .hall_error = gbk("711 发送请求失败!（连接被拒绝）"), .hall_trouble = refused},
       "无法连接", true, "无法连接 · 连接被拒绝 · 每 1 秒 · 第 1 次 · 3001 毫秒 · 已抢到 0 个任务"},
      {"server error",
       {.state = HostingState::kRunning, .period_ms = 1000,
        .hall_trouble = {HallTroubleKind::kServerError, gbk("服务器错误 500")}},
       "服务器出错", true, "服务器出错 · 服务器错误 500 · 每 1 秒 · 已抢到 0 个任务"},
      {"slowed down by a status",
       {.state = HostingState::kRunning, .period_ms = 1000, .slowed_down = true, .slow_down_status = 429,
        .next_try_at = 7421, .wait_ms = 60000},
       "服务要求放慢", true, "服务要求放慢 · 02:03:41 再试（429） · 等待 60 秒 · 已抢到 0 个任务"},
      {"a slow-down outranks the hall's failure it came with",
       {.state = HostingState::kRunning, .period_ms = 1000, .slowed_down = true, .slow_down_status = 503,
        .next_try_at = 7421, .wait_ms = 1500, .hall_trouble = {HallTroubleKind::kServerError, gbk("服务器错误 503")}},
       "服务要求放慢", true, "服务要求放慢 · 02:03:41 再试（503） · 等待 2 秒 · 已抢到 0 个任务"},
      {"a page in the hall's place",
       {.state = HostingState::kRunning, .period_ms = 1000, .slowed_down = true, .other_page_title = gbk("安全验证"),
        .next_try_at = 7421, .wait_ms = 2000},
       "页面异常", true, "页面异常 · 任务大厅变成了“安全验证”页面，02:03:41 再试 · 等待 2 秒 · 已抢到 0 个任务"},
      {"an untitled page",
       {.state = HostingState::kRunning, .period_ms = 1000, .slowed_down = true, .next_try_at = 7421, .wait_ms = 4000},
       "页面异常", true, "页面异常 · 任务大厅变成了别的页面，02:03:41 再试 · 等待 4 秒 · 已抢到 0 个任务"},
      {"slowed at the hall: the wait in force, and no rows of a hall that did not come",
       {.state = HostingState::kRunning, .period_ms = 1000, .ticks = 2, .last_tick_at = 60, .last_tick_ms = 30,
        .hall_read = false, .slowed_down = true, .slow_down_status = 429, .next_try_at = 120, .wait_ms = 60000},
       "服务要求放慢", true, "服务要求放慢 · 00:02:00 再试（429） · 等待 60 秒 · 第 2 次 00:01:00 · 30 毫秒 · 已抢到 0 个任务"},
      {"bounds in force",
       {.state = HostingState::kRunning, .period_ms = 500, .filter_text = gbk("12 < 价格 < 20，佣金 > 3")},
       "托管中", false, "托管中 · 每 0.5 秒 · 12 < 价格 < 20，佣金 > 3 · 已抢到 0 个任务"},
      {"an edit refused while hosting: the bounds in force, then why",
       {.state = HostingState::kRunning, .period_ms = 500, .filter_text = gbk("12 < 价格 < 20，佣金 > 3"),
        .edit_refused = gbk("金额区间（上限）为空，没有价格能通过，修改未生效")},
       "托管中", false,
       "托管中 · 每 0.5 秒 · 12 < 价格 < 20，佣金 > 3 · 金额区间（上限）为空，没有价格能通过，修改未生效 · 已抢到 0 个任务"},
      {"the account's limit for the day", {.state = HostingState::kAccountLimit, .resumes_at = 86400}, "今日已达上限",
       false, "今日已达上限 · 00:00:00 继续 · 已抢到 0 个任务"},
      {"session lost", {.state = HostingState::kSessionLost, .period_ms = 1000}, "登录已失效", true,
       "登录已失效 · 请重新登录 · 每 1 秒 · 已抢到 0 个任务"},
      {"a hall that does not come says more than a lost login",
       {.state = HostingState::kSessionLost, .period_ms = 1000, .hall_trouble = refused}, "无法连接", true,
       "无法连接 · 连接被拒绝 · 每 1 秒 · 已抢到 0 个任务"},
      {"login regained", {.state = HostingState::kRunning, .period_ms = 1000, .login_regained_at = 60}, "托管中",
       false, "托管中 · 登录已恢复 00:01:00 · 每 1 秒 · 已抢到 0 个任务"},
      {"stopped by the worker", {.state = HostingState::kStoppedByWorker, .tasks_taken = 2}, "已停止托管", false,
       "已停止托管 · 已抢到 2 个任务"},
      {"a failed refresh while not hosting says so in place of the last counts",
       {.state = HostingState::kOff, .ticks = 3, .last_tick_at = 60, .last_tick_ms = 80, .rows_read = 5,
        .hall_trouble = {HallTroubleKind::kCannotConnect, gbk("超时")}},
       "未托管", false, "未托管 · 刷新失败：超时 · 第 3 次 00:01:00 · 80 毫秒 · 已抢到 0 个任务"},
      {"taken",
       {.state = HostingState::kStoppedTaken, .ticks = 3, .last_tick_at = 60, .last_tick_ms = 80, .rows_read = 5,
        .tasks_tried = 1, .tasks_taken = 1},
       "已停止：抢到任务", false,
       "已停止：抢到任务 · 第 3 次 00:01:00 · 80 毫秒 · 读到 5 行 · 尝试 1 个任务 · 已抢到 1 个任务"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hosting_state_word(c.status), (HostingStateWord{gbk(c.word), c.trouble}));
    EXPECT_EQ(hosting_status_text(c.status), gbk(c.expected));
    EXPECT_EQ(hosting_status_text(c.status), hosting_state_word(c.status).word + gbk(" · ") +
                                                 hosting_status_detail(c.status));
  }
}

// The numbered error texts stay out of the bar, for its tooltip.
TEST(HostingStatusText, TheTooltipAddsTheNumberedErrorOfTheFailingHall) {
  HostingStatus status{.state = HostingState::kRunning, .period_ms = 1000};
  EXPECT_EQ(hosting_status_tooltip(status), hosting_status_text(status));
  status.hall_error = gbk("711 发送请求失败!（连接被拒绝）");
  // Set together with hall_error: the line takes its short cause from here, the tooltip its
  // numbered text from hall_error.
  status.hall_trouble = {HallTroubleKind::kCannotConnect, gbk("连接被拒绝")};
  EXPECT_EQ(hosting_status_tooltip(status), hosting_status_text(status) + gbk(" · 任务大厅：711 发送请求失败!（连接被拒绝）"));
  EXPECT_EQ(hosting_status_text(status).find(gbk("711")), Text::npos);
}

// The state word and the cause in plain words, from the hall's answer.
TEST(HallTrouble, NamesTheCauseInPlainWords) {
  struct Case {
    const char* name;
    Answer hall;
    HallTrouble expected;
  };
  // Without a status code the hall did not answer, and a Chinese cause is used as it is. An
  // English or missing one gives way to the status text without its number and exclamation mark,
  // so "711 发送请求失败!" becomes "发送请求失败". 404 is still an answer and no trouble, while 500 and 503
  // are server errors.
  const std::vector<Case> cases = {
      {"answered", {.status_code = 200, .status_text = "200 OK"}, {}},
      {"a page not found is an answer", {.status_code = 404, .status_text = "404 Not Found"}, {}},
      {"refused", {.status_text = gbk("711 发送请求失败!"), .failure_cause = gbk("连接被拒绝")},
       {HallTroubleKind::kCannotConnect, gbk("连接被拒绝")}},
      {"timed out", {.status_text = gbk("712 服务器未响应!"), .failure_cause = gbk("超时")},
       {HallTroubleKind::kCannotConnect, gbk("超时")}},
      {"curl's English cause is not shown: the numbered text's words are",
       {.status_text = gbk("711 发送请求失败!"), .failure_cause = "Some curl reason"},
       {HallTroubleKind::kCannotConnect, gbk("发送请求失败")}},
      {"no cause at all", {.status_text = gbk("713 读取数据失败!")}, {HallTroubleKind::kCannotConnect, gbk("读取数据失败")}},
      {"server error", {.status_code = 500, .status_text = "500 Internal Server Error"},
       {HallTroubleKind::kServerError, gbk("服务器错误 500")}},
      {"service unavailable", {.status_code = 503, .status_text = "503 Service Unavailable"},
       {HallTroubleKind::kServerError, gbk("服务器错误 503")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hall_trouble(c.hall), c.expected);
  }
}

}  // namespace
}  // namespace qtf
