#include "tasks/reminders/notice_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "page_fixtures.h"

namespace qtf {
namespace {

NoticeText utf8_notice(const char* title, std::vector<const char*> lines) {
  NoticeText notice{.title = gbk(title)};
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
  const Text refused = gbk("711 发送请求失败!");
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

}  // namespace
}  // namespace qtf
