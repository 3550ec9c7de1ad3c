#include "tasks/reminders/notice_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "page_fixtures.h"

namespace qtf {
namespace {

NoticeText utf8_notice(const char* title, std::vector<const char*> lines) {
  NoticeText notice{.title = gbk(title)};
  // Each line is converted on its own, so their number and order take part in the comparison.
  for (const char* line : lines) notice.lines.push_back(gbk(line));
  return notice;
}

TEST(NoticeText, TellsTheTaskAndWhatHostingNeeds) {
  EXPECT_EQ(notice_text(TakenTask{"17", "12.00", "3.50", gbk("淘宝买号-阿坊")}),
            utf8_notice("成功抢到任务", {"任务id：17", "任务价格：12.00", "悬赏金额：3.50", "买号：淘宝买号-阿坊",
                                          "托管已停止。要继续抢单，请在程序中点击“开始托管”。"}));

  struct Case {
    const char* name;
    HostingNotice notice;
    NoticeText expected;
  };
  // Already in code page 936, as it goes into the notice as input, while the expected lines are
  // converted later.
  const Text refused = gbk("711 发送请求失败!");
  // The outage is told in whole minutes when long and in seconds when short: 330 s reads as 5
  // minutes, 2 s as 2 seconds.
  const std::vector<Case> cases = {
      {"session lost",
       {.kind = HostingNoticeKind::kSessionLost},
       utf8_notice("栖桐坊登录已失效", {"托管中的栖桐坊登录已失效，抢不到任务，请重新登录。"})},
      {"unreachable for minutes",
       {.kind = HostingNoticeKind::kServiceUnreachable, .error_text = refused, .outage = std::chrono::seconds(330)},
       utf8_notice("栖桐坊无法访问", {"任务大厅连续 5 分钟请求失败：711 发送请求失败!"})},
      {"unreachable for seconds (a short threshold)",
       {.kind = HostingNoticeKind::kServiceUnreachable, .error_text = refused, .outage = std::chrono::seconds(2)},
       utf8_notice("栖桐坊无法访问", {"任务大厅连续 2 秒请求失败：711 发送请求失败!"})},
      {"back", {.kind = HostingNoticeKind::kServiceBack}, utf8_notice("栖桐坊恢复访问", {"任务大厅恢复响应，托管继续。"})},
      {"login back",
       {.kind = HostingNoticeKind::kSessionBack},
       utf8_notice("栖桐坊登录已恢复", {"栖桐坊登录已恢复，托管继续。"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(notice_text(c.notice), c.expected);
  }
}

// What a page in the hall's place asks of the worker follows its title: a maintenance
// notice nothing, any other page a look in the browser; the session and an outage too.
TEST(NoticeText, OnlyWhatNeedsTheWorkerAsksForThem) {
  struct Case {
    const char* name;
    HostingNotice notice;
    const char* line;  // UTF-8
    bool needs_worker;
  };
  const auto page = [](const char* title) {
    return HostingNotice{.kind = HostingNoticeKind::kOtherPage, .page_title = gbk(title)};
  };
  const std::vector<Case> cases = {
      {"a verification page", page("安全验证"), "任务大厅变成了“安全验证”页面，托管已放慢；可能需要在浏览器中处理。", true},
      {"a maintenance notice", page("系统维护"), "任务大厅变成了“系统维护”页面，托管已放慢，会自动再试，无需处理。",
       false},
      {"an error page", page("500 - 内部服务器错误"),
       "任务大厅变成了“500 - 内部服务器错误”页面，托管已放慢；可能需要在浏览器中处理。", true},
      {"a page without a title", page(""), "任务大厅变成了“”页面，托管已放慢；可能需要在浏览器中处理。", true},
      {"session lost", {.kind = HostingNoticeKind::kSessionLost}, "托管中的栖桐坊登录已失效，抢不到任务，请重新登录。",
       true},
      {"the hall back", {.kind = HostingNoticeKind::kHallBack}, "任务大厅重新出现，托管恢复原来的间隔。", false},
      {"a slow-down", {.kind = HostingNoticeKind::kSlowDown, .status = 429},
       "栖桐坊答复 429，要求放慢请求：托管已放慢，按它要求的时间再试。", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(notice_text(c.notice).lines, std::vector<Text>{gbk(c.line)});
    EXPECT_EQ(notice_needs_worker(c.notice), c.needs_worker);
  }
  EXPECT_TRUE(notice_needs_worker({.kind = HostingNoticeKind::kServiceUnreachable}));
  EXPECT_TRUE(notice_needs_worker({.kind = HostingNoticeKind::kStalled}));
  EXPECT_FALSE(notice_needs_worker({.kind = HostingNoticeKind::kStallOver}));
}

}  // namespace
}  // namespace qtf
