#include "tasks/reminders/notice_text.h"

#include <string_view>

#include "tasks/status/duration_text.h"
#include "tasks/grab/grab_task.h"
#include "tasks/hall/hall_page.h"
#include "tasks/hall/task_columns.h"
#include "text/text_numbers.h"

namespace qtf {
namespace {

constexpr std::string_view kBuyerTitle = "\xC2\xF2\xBA\xC5";  // 买号
constexpr std::string_view kFieldColon = "\xA3\xBA";         // ：
constexpr std::string_view kSessionLostTitle =
    "\xC6\xDC\xCD\xA9\xB7\xBB\xB5\xC7\xC2\xBC\xD2\xD1\xCA\xA7\xD0\xA7";  // 栖桐坊登录已失效
constexpr std::string_view kSessionLostBody =  // 托管中的栖桐坊登录已失效，抢不到任务，请重新登录。
    "\xCD\xD0\xB9\xDC\xD6\xD0\xB5\xC4\xC6\xDC\xCD\xA9\xB7\xBB\xB5\xC7\xC2\xBC\xD2\xD1\xCA\xA7\xD0\xA7\xA3\xAC"
    "\xC7\xC0\xB2\xBB\xB5\xBD\xC8\xCE\xCE\xF1\xA3\xAC\xC7\xEB\xD6\xD8\xD0\xC2\xB5\xC7\xC2\xBC\xA1\xA3";
constexpr std::string_view kUnreachableTitle = "\xC6\xDC\xCD\xA9\xB7\xBB\xCE\xDE\xB7\xA8\xB7\xC3\xCE\xCA";  // 栖桐坊无法访问
constexpr std::string_view kUnreachablePrefix = "\xC8\xCE\xCE\xF1\xB4\xF3\xCC\xFC\xC1\xAC\xD0\xF8 ";  // 任务大厅连续
constexpr std::string_view kRequestsFailed = "\xC7\xEB\xC7\xF3\xCA\xA7\xB0\xDC\xA3\xBA";  // 请求失败：
constexpr std::string_view kBackTitle = "\xC6\xDC\xCD\xA9\xB7\xBB\xBB\xD6\xB8\xB4\xB7\xC3\xCE\xCA";  // 栖桐坊恢复访问
constexpr std::string_view kBackBody =  // 任务大厅恢复响应，托管继续。
    "\xC8\xCE\xCE\xF1\xB4\xF3\xCC\xFC\xBB\xD6\xB8\xB4\xCF\xEC\xD3\xA6\xA3\xAC\xCD\xD0\xB9\xDC\xBC\xCC\xD0\xF8\xA1\xA3";

constexpr std::string_view kSlowDownTitle = "\xC6\xDC\xCD\xA9\xB7\xBB\xD2\xAA\xC7\xF3\xB7\xC5\xC2\xFD";  // 栖桐坊要求放慢
constexpr std::string_view kSlowDownPrefix = "\xC6\xDC\xCD\xA9\xB7\xBB\xB4\xF0\xB8\xB4 ";  // 栖桐坊答复
constexpr std::string_view kSlowDownBody =  // ，要求放慢请求：托管已放慢，按它要求的时间再试。
    "\xA3\xAC\xD2\xAA\xC7\xF3\xB7\xC5\xC2\xFD\xC7\xEB\xC7\xF3\xA3\xBA\xCD\xD0\xB9\xDC\xD2\xD1\xB7\xC5\xC2\xFD"
    "\xA3\xAC\xB0\xB4\xCB\xFC\xD2\xAA\xC7\xF3\xB5\xC4\xCA\xB1\xBC\xE4\xD4\xD9\xCA\xD4\xA1\xA3";
constexpr std::string_view kSlowDownOverTitle =  // 栖桐坊不再要求放慢
    "\xC6\xDC\xCD\xA9\xB7\xBB\xB2\xBB\xD4\xD9\xD2\xAA\xC7\xF3\xB7\xC5\xC2\xFD";
constexpr std::string_view kSlowDownOverBody =  // 栖桐坊不再要求放慢，托管恢复原来的间隔。
    "\xC6\xDC\xCD\xA9\xB7\xBB\xB2\xBB\xD4\xD9\xD2\xAA\xC7\xF3\xB7\xC5\xC2\xFD\xA3\xAC"
    "\xCD\xD0\xB9\xDC\xBB\xD6\xB8\xB4\xD4\xAD\xC0\xB4\xB5\xC4\xBC\xE4\xB8\xF4\xA1\xA3";
constexpr std::string_view kOtherPageTitle =  // 任务大厅变成了别的页面
    "\xC8\xCE\xCE\xF1\xB4\xF3\xCC\xFC\xB1\xE4\xB3\xC9\xC1\xCB\xB1\xF0\xB5\xC4\xD2\xB3\xC3\xE6";
constexpr std::string_view kOtherPagePrefix =  // 任务大厅变成了“
    "\xC8\xCE\xCE\xF1\xB4\xF3\xCC\xFC\xB1\xE4\xB3\xC9\xC1\xCB\xA1\xB0";
constexpr std::string_view kOtherPageBody =  // ”页面，托管已放慢；可能需要在浏览器中处理。
    "\xA1\xB1\xD2\xB3\xC3\xE6\xA3\xAC\xCD\xD0\xB9\xDC\xD2\xD1\xB7\xC5\xC2\xFD\xA3\xBB"
    "\xBF\xC9\xC4\xDC\xD0\xE8\xD2\xAA\xD4\xDA\xE4\xAF\xC0\xC0\xC6\xF7\xD6\xD0\xB4\xA6\xC0\xED\xA1\xA3";
constexpr std::string_view kMaintenancePageBody =  // ”页面，托管已放慢，会自动再试，无需处理。
    "\xA1\xB1\xD2\xB3\xC3\xE6\xA3\xAC\xCD\xD0\xB9\xDC\xD2\xD1\xB7\xC5\xC2\xFD\xA3\xAC"
    "\xBB\xE1\xD7\xD4\xB6\xAF\xD4\xD9\xCA\xD4\xA3\xAC\xCE\xDE\xD0\xE8\xB4\xA6\xC0\xED\xA1\xA3";
constexpr std::string_view kHallBackTitle = "\xC8\xCE\xCE\xF1\xB4\xF3\xCC\xFC\xD2\xD1\xBB\xD6\xB8\xB4";  // 任务大厅已恢复
constexpr std::string_view kHallBackBody =  // 任务大厅重新出现，托管恢复原来的间隔。
    "\xC8\xCE\xCE\xF1\xB4\xF3\xCC\xFC\xD6\xD8\xD0\xC2\xB3\xF6\xCF\xD6\xA3\xAC"
    "\xCD\xD0\xB9\xDC\xBB\xD6\xB8\xB4\xD4\xAD\xC0\xB4\xB5\xC4\xBC\xE4\xB8\xF4\xA1\xA3";
constexpr std::string_view kSessionBackTitle =
    "\xC6\xDC\xCD\xA9\xB7\xBB\xB5\xC7\xC2\xBC\xD2\xD1\xBB\xD6\xB8\xB4";  // 栖桐坊登录已恢复
constexpr std::string_view kSessionBackBody =  // 栖桐坊登录已恢复，托管继续。
    "\xC6\xDC\xCD\xA9\xB7\xBB\xB5\xC7\xC2\xBC\xD2\xD1\xBB\xD6\xB8\xB4\xA3\xAC\xCD\xD0\xB9\xDC\xBC\xCC\xD0\xF8\xA1\xA3";
constexpr std::string_view kAccountLimitTitle =  // 栖桐坊今日接单已达上限
    "\xC6\xDC\xCD\xA9\xB7\xBB\xBD\xF1\xC8\xD5\xBD\xD3\xB5\xA5\xD2\xD1\xB4\xEF\xC9\xCF\xCF\xDE";
constexpr std::string_view kAccountLimitPrefix = "\xC6\xDC\xCD\xA9\xB7\xBB\xB4\xF0\xB8\xB4\xA1\xB0";  // 栖桐坊答复“
constexpr std::string_view kAccountLimitBody =  // ”：托管暂停，明天 0 点自动继续；也可以在程序中点击“开始托管”提前继续。
    "\xA1\xB1\xA3\xBA\xCD\xD0\xB9\xDC\xD4\xDD\xCD\xA3\xA3\xAC\xC3\xF7\xCC\xEC 0 \xB5\xE3\xD7\xD4\xB6\xAF\xBC\xCC\xD0\xF8"
    "\xA3\xBB\xD2\xB2\xBF\xC9\xD2\xD4\xD4\xDA\xB3\xCC\xD0\xF2\xD6\xD0\xB5\xE3\xBB\xF7\xA1\xB0\xBF\xAA\xCA\xBC\xCD\xD0\xB9\xDC"
    "\xA1\xB1\xCC\xE1\xC7\xB0\xBC\xCC\xD0\xF8\xA1\xA3";

// What a worker away from the desk must know after a task is taken: nothing runs now.
constexpr std::string_view kHostingStoppedAfterTaken =  // 托管已停止。要继续抢单，请在程序中点击“开始托管”。
    "\xCD\xD0\xB9\xDC\xD2\xD1\xCD\xA3\xD6\xB9\xA1\xA3\xD2\xAA\xBC\xCC\xD0\xF8\xC7\xC0\xB5\xA5\xA3\xAC"
    "\xC7\xEB\xD4\xDA\xB3\xCC\xD0\xF2\xD6\xD0\xB5\xE3\xBB\xF7\xA1\xB0\xBF\xAA\xCA\xBC\xCD\xD0\xB9\xDC\xA1\xB1\xA1\xA3";

constexpr std::string_view kStalledTitle = "\xC6\xDC\xCD\xA9\xB7\xBB\xCD\xD0\xB9\xDC\xCD\xA3\xD6\xCD";  // 栖桐坊托管停滞
constexpr std::string_view kStalledPrefix = "\xCD\xD0\xB9\xDC\xD2\xD1 ";  // 托管已
constexpr std::string_view kStalledBody =  // 没有完成一次刷新，请看一下程序。
    "\xC3\xBB\xD3\xD0\xCD\xEA\xB3\xC9\xD2\xBB\xB4\xCE\xCB\xA2\xD0\xC2\xA3\xAC\xC7\xEB\xBF\xB4\xD2\xBB\xCF\xC2\xB3\xCC\xD0\xF2\xA1\xA3";
constexpr std::string_view kStallOverTitle = "\xC6\xDC\xCD\xA9\xB7\xBB\xCD\xD0\xB9\xDC\xBB\xD6\xB8\xB4";  // 栖桐坊托管恢复
constexpr std::string_view kStallOverBody =  // 托管又在完成刷新了。
    "\xCD\xD0\xB9\xDC\xD3\xD6\xD4\xDA\xCD\xEA\xB3\xC9\xCB\xA2\xD0\xC2\xC1\xCB\xA1\xA3";
constexpr std::string_view kDigestTitle = "\xC6\xDC\xCD\xA9\xB7\xBB\xCD\xD0\xB9\xDC\xBB\xE3\xB1\xA8";  // 栖桐坊托管汇报
constexpr std::string_view kDigestSpanPrefix = "\xBD\xFC ";  // 近
constexpr std::string_view kDigestTicks = "\xA3\xBA\xCB\xA2\xD0\xC2 ";  // ：刷新
constexpr std::string_view kDigestTried = " \xB4\xCE\xA3\xAC\xB3\xA2\xCA\xD4 ";  // 次，尝试
constexpr std::string_view kDigestTasks = " \xB8\xF6\xC8\xCE\xCE\xF1";  // 个任务
constexpr std::string_view kDigestTaken = "\xD2\xD1\xC7\xC0\xB5\xBD ";  // 已抢到
constexpr std::string_view kDigestError = "\xD7\xEE\xBD\xFC\xB5\xC4\xB4\xED\xCE\xF3\xA3\xBA";  // 最近的错误：
constexpr std::string_view kDigestNoError = "\xCE\xDE";  // 无
constexpr std::string_view kDigestState = "\xB5\xB1\xC7\xB0\xD7\xB4\xCC\xAC\xA3\xBA";  // 当前状态：

constexpr std::string_view kProgramEndTitle = "\xC6\xDC\xCD\xA9\xB7\xBB\xCD\xD0\xB9\xDC\xD2\xD1\xCD\xA3\xD6\xB9";  // 栖桐坊托管已停止
constexpr std::string_view kProgramQuit =  // 托管已停止：程序已关闭（退出程序）
    "\xCD\xD0\xB9\xDC\xD2\xD1\xCD\xA3\xD6\xB9\xA3\xBA\xB3\xCC\xD0\xF2\xD2\xD1\xB9\xD8\xB1\xD5"
    "\xA3\xA8\xCD\xCB\xB3\xF6\xB3\xCC\xD0\xF2\xA3\xA9";
constexpr std::string_view kProgramSessionEnd =  // 托管已停止：程序已关闭（注销或关机）
    "\xCD\xD0\xB9\xDC\xD2\xD1\xCD\xA3\xD6\xB9\xA3\xBA\xB3\xCC\xD0\xF2\xD2\xD1\xB9\xD8\xB1\xD5"
    "\xA3\xA8\xD7\xA2\xCF\xFA\xBB\xF2\xB9\xD8\xBB\xFA\xA3\xA9";
constexpr std::string_view kProgramEndNext =  // 要继续抢单，请重新打开程序并点击“开始托管”。
    "\xD2\xAA\xBC\xCC\xD0\xF8\xC7\xC0\xB5\xA5\xA3\xAC\xC7\xEB\xD6\xD8\xD0\xC2\xB4\xF2\xBF\xAA\xB3\xCC\xD0\xF2"
    "\xB2\xA2\xB5\xE3\xBB\xF7\xA1\xB0\xBF\xAA\xCA\xBC\xCD\xD0\xB9\xDC\xA1\xB1\xA1\xA3";

Text count_text(int n) { return number_to_text(static_cast<double>(n)); }

NoticeText digest_text(const HostingNotice& digest) {
  Text activity = Text(kDigestSpanPrefix) + duration_text(digest.span);
  activity += kDigestTicks;
  activity += count_text(digest.ticks);
  activity += kDigestTried;
  activity += count_text(digest.tasks_tried);
  activity += kDigestTasks;
  return {.title = Text(kDigestTitle),
          .lines = {activity, Text(kDigestTaken) + count_text(digest.tasks_taken) + Text(kDigestTasks),
                    Text(kDigestError) + (digest.last_error.empty() ? Text(kDigestNoError) : digest.last_error),
                    Text(kDigestState) + digest.state}};
}

Text field_line(std::string_view title, const Text& value) { return Text(title) + Text(kFieldColon) + value; }

}  // namespace

NoticeText notice_text(const TakenTask& task) {
  return {.title = Text(kTaskTakenText),
          .lines = {field_line(kTaskIdTitle, task.task_id), field_line(kPriceTitle, task.price),
                    field_line(kRewardTitle, task.reward), field_line(kBuyerTitle, task.buyer_label),
                    Text(kHostingStoppedAfterTaken)}};
}

NoticeText notice_text(ProgramEnd why) {
  return {.title = Text(kProgramEndTitle),
          .lines = {Text(why == ProgramEnd::kQuit ? kProgramQuit : kProgramSessionEnd), Text(kProgramEndNext)}};
}

NoticeText notice_text(const HostingNotice& notice) {
  switch (notice.kind) {
    case HostingNoticeKind::kSessionLost: return {.title = Text(kSessionLostTitle), .lines = {Text(kSessionLostBody)}};
    case HostingNoticeKind::kServiceUnreachable:
      return {.title = Text(kUnreachableTitle),
              .lines = {Text(kUnreachablePrefix) + duration_text(notice.outage) + Text(kRequestsFailed) +
                        notice.error_text}};
    case HostingNoticeKind::kSlowDown:
      return {.title = Text(kSlowDownTitle),
              .lines = {Text(kSlowDownPrefix) + number_to_text(static_cast<double>(notice.status)) + Text(kSlowDownBody)}};
    case HostingNoticeKind::kSlowDownOver:
      return {.title = Text(kSlowDownOverTitle), .lines = {Text(kSlowDownOverBody)}};
    case HostingNoticeKind::kOtherPage:
      return {.title = Text(kOtherPageTitle),
              .lines = {Text(kOtherPagePrefix) + notice.page_title +
                        Text(maintenance_page(notice.page_title) ? kMaintenancePageBody : kOtherPageBody)}};
    case HostingNoticeKind::kHallBack: return {.title = Text(kHallBackTitle), .lines = {Text(kHallBackBody)}};
    case HostingNoticeKind::kStalled:
      return {.title = Text(kStalledTitle),
              .lines = {Text(kStalledPrefix) + duration_text(notice.span) + Text(kStalledBody)}};
    case HostingNoticeKind::kStallOver: return {.title = Text(kStallOverTitle), .lines = {Text(kStallOverBody)}};
    case HostingNoticeKind::kDigest: return digest_text(notice);
    case HostingNoticeKind::kSessionBack:
      return {.title = Text(kSessionBackTitle), .lines = {Text(kSessionBackBody)}};
    case HostingNoticeKind::kAccountLimit:
      return {.title = Text(kAccountLimitTitle),
              .lines = {Text(kAccountLimitPrefix) + notice.answer + Text(kAccountLimitBody)}};
    case HostingNoticeKind::kServiceBack: break;
  }
  return {.title = Text(kBackTitle), .lines = {Text(kBackBody)}};
}

bool notice_needs_worker(const HostingNotice& notice) {
  if (notice.kind == HostingNoticeKind::kOtherPage) return !maintenance_page(notice.page_title);
  return notice.kind == HostingNoticeKind::kSessionLost || notice.kind == HostingNoticeKind::kServiceUnreachable ||
         notice.kind == HostingNoticeKind::kStalled;
}

}  // namespace qtf
