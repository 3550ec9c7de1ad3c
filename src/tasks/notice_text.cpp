#include "tasks/notice_text.h"

#include <chrono>
#include <string_view>

#include "tasks/grab_task.h"
#include "tasks/task_columns.h"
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
constexpr std::string_view kMinutes = " \xB7\xD6\xD6\xD3";             // 分钟
constexpr std::string_view kSeconds = " \xC3\xEB";                     // 秒
constexpr std::string_view kRequestsFailed = "\xC7\xEB\xC7\xF3\xCA\xA7\xB0\xDC\xA3\xBA";  // 请求失败：
constexpr std::string_view kBackTitle = "\xC6\xDC\xCD\xA9\xB7\xBB\xBB\xD6\xB8\xB4\xB7\xC3\xCE\xCA";  // 栖桐坊恢复访问
constexpr std::string_view kBackBody =  // 任务大厅恢复响应，托管继续。
    "\xC8\xCE\xCE\xF1\xB4\xF3\xCC\xFC\xBB\xD6\xB8\xB4\xCF\xEC\xD3\xA6\xA3\xAC\xCD\xD0\xB9\xDC\xBC\xCC\xD0\xF8\xA1\xA3";

// "5 分钟" from a minute on, "30 秒" below.
Text duration_text(HostingClock::duration duration) {
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
  if (seconds >= 60) return number_to_text(static_cast<double>(seconds / 60)) + Text(kMinutes);
  return number_to_text(static_cast<double>(seconds)) + Text(kSeconds);
}

// Joins with the full-width colon, so an id of 17 gives "任务id：17". An empty value still leaves the
// title and the colon.
Text field_line(std::string_view title, const Text& value) { return Text(title) + Text(kFieldColon) + value; }

}  // namespace

NoticeText notice_text(const TakenTask& task) {
  return {.title = Text(kTaskTakenText),
          .lines = {field_line(kTaskIdTitle, task.task_id), field_line(kPriceTitle, task.price),
                    field_line(kRewardTitle, task.reward), field_line(kBuyerTitle, task.buyer_label)}};
}

NoticeText notice_text(const HostingNotice& notice) {
  switch (notice.kind) {
    case HostingNoticeKind::kSessionLost: return {.title = Text(kSessionLostTitle), .lines = {Text(kSessionLostBody)}};
    case HostingNoticeKind::kServiceUnreachable:
      return {.title = Text(kUnreachableTitle),
              .lines = {Text(kUnreachablePrefix) + duration_text(notice.outage) + Text(kRequestsFailed) +
                        notice.error_text}};
    case HostingNoticeKind::kServiceBack: break;
  }
  return {.title = Text(kBackTitle), .lines = {Text(kBackBody)}};
}

}  // namespace qtf
