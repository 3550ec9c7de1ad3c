#include "tasks/hosting_status.h"

#include <chrono>
#include <initializer_list>
#include <string_view>

#include "tasks/duration_text.h"
#include "text/text_numbers.h"

namespace qtf {
namespace {

constexpr std::string_view kOffState = "\xCE\xB4\xCD\xD0\xB9\xDC";  // 未托管
constexpr std::string_view kRunningStatePrefix = "\xCD\xD0\xB9\xDC\xD6\xD0\xA3\xA8\xC3\xBF ";  // 托管中（每
constexpr std::string_view kRunningStateSuffix = " \xC3\xEB\xA3\xA9";  // 秒）
constexpr std::string_view kStoppedTakenState =
    "\xD2\xD1\xCD\xA3\xD6\xB9\xA3\xBA\xC7\xC0\xB5\xBD\xC8\xCE\xCE\xF1";  // 已停止：抢到任务
constexpr std::string_view kStoppedByWorkerState = "\xD2\xD1\xCD\xA3\xD6\xB9\xCD\xD0\xB9\xDC";  // 已停止托管
constexpr std::string_view kSessionLostState = "\xB5\xC7\xC2\xBC\xD2\xD1\xCA\xA7\xD0\xA7";  // 登录已失效
constexpr std::string_view kTicksPrefix = "\xB5\xDA ";  // 第
constexpr std::string_view kTicksSuffix = " \xB4\xCE";  // 次
constexpr std::string_view kMilliseconds = " \xBA\xC1\xC3\xEB";  // 毫秒
constexpr std::string_view kRowsPrefix = "\xB6\xC1\xB5\xBD ";  // 读到
constexpr std::string_view kRowsSuffix = " \xD0\xD0";  // 行
constexpr std::string_view kTriedPrefix = "\xB3\xA2\xCA\xD4 ";  // 尝试
constexpr std::string_view kTasksSuffix = " \xB8\xF6\xC8\xCE\xCE\xF1";  // 个任务
constexpr std::string_view kHallPrefix = "\xC8\xCE\xCE\xF1\xB4\xF3\xCC\xFC\xA3\xBA";  // 任务大厅：
constexpr std::string_view kTakenPrefix = "\xD2\xD1\xC7\xC0\xB5\xBD ";  // 已抢到
constexpr std::string_view kSeparator = " \xA1\xA4 ";  // ·
constexpr std::string_view kSlowDownPrefix = "\xB7\xFE\xCE\xF1\xD2\xAA\xC7\xF3\xB7\xC5\xC2\xFD\xA3\xA8";  // 服务要求放慢（
constexpr std::string_view kSlowDownSuffix = "\xA3\xA9\xA3\xAC";  // ），
constexpr std::string_view kOtherPagePrefix = "\xC8\xCE\xCE\xF1\xB4\xF3\xCC\xFC\xB1\xE4\xB3\xC9\xC1\xCB\xA1\xB0";  // 任务大厅变成了“
constexpr std::string_view kOtherPageSuffix = "\xA1\xB1\xD2\xB3\xC3\xE6\xA3\xAC";  // ”页面，
constexpr std::string_view kUntitledOtherPage =  // 任务大厅变成了别的页面，
    "\xC8\xCE\xCE\xF1\xB4\xF3\xCC\xFC\xB1\xE4\xB3\xC9\xC1\xCB\xB1\xF0\xB5\xC4\xD2\xB3\xC3\xE6\xA3\xAC";
constexpr std::string_view kTryAgain = " \xD4\xD9\xCA\xD4";  // 再试
// Never asleep, never silent.
constexpr std::string_view kOutsideHoursPrefix = "\xB5\xC8\xB4\xFD\xCD\xD0\xB9\xDC\xCA\xB1\xBC\xE4\xA3\xA8";  // 等待托管时间（
constexpr std::string_view kOutsideHoursSuffix = " \xBF\xAA\xCA\xBC\xA3\xA9";  // 开始）
constexpr std::string_view kStalled = "\xCD\xD0\xB9\xDC\xCD\xA3\xD6\xCD";  // 托管停滞
constexpr std::string_view kSleepUnguarded =  // 无法阻止系统休眠（没有 logind）
    "\xCE\xDE\xB7\xA8\xD7\xE8\xD6\xB9\xCF\xB5\xCD\xB3\xD0\xDD\xC3\xDF\xA3\xA8\xC3\xBB\xD3\xD0 logind\xA3\xA9";
constexpr std::string_view kSleptPrefix = "\xD0\xDD\xC3\xDF ";  // 休眠
constexpr std::string_view kComma = "\xA3\xAC";            // ，
constexpr std::string_view kWoke = " \xBB\xBD\xD0\xD1";  // 唤醒

// The count goes through a double, which holds whole numbers exactly up to 2^53.
Text count_text(long long n) { return number_to_text(static_cast<double>(n)); }

Text state_text(const HostingStatus& status) {
  switch (status.state) {
    case HostingState::kRunning:
      return Text(kRunningStatePrefix) + number_to_text(static_cast<double>(status.period_ms) / 1000) +
             Text(kRunningStateSuffix);
    case HostingState::kStoppedTaken: return Text(kStoppedTakenState);
    case HostingState::kStoppedByWorker: return Text(kStoppedByWorkerState);
    case HostingState::kSessionLost: return Text(kSessionLostState);
    case HostingState::kOutsideHours:
      return Text(kOutsideHoursPrefix) + wall_clock_text(status.resumes_at) + Text(kOutsideHoursSuffix);
    case HostingState::kOff: break;
  }
  return Text(kOffState);
}


}  // namespace

Text hosting_status_text(const HostingStatus& status) {
  // Appended piece by piece: GCC 12 at -O3 takes "literal" + a temporary for an overlap.
  Text text = state_text(status);
  const auto add = [&text](std::initializer_list<std::string_view> pieces) {
    text += kSeparator;
    for (std::string_view piece : pieces) text += piece;
  };
  if (status.slowed_down) {
    const Text status_code = count_text(status.slow_down_status);
    const Text next_try = wall_clock_text(status.next_try_at);
    if (status.slow_down_status != 0) {
      add({kSlowDownPrefix, status_code, kSlowDownSuffix, next_try, kTryAgain});
    } else if (status.other_page_title.empty()) {
      add({kUntitledOtherPage, next_try, kTryAgain});
    } else {
      add({kOtherPagePrefix, status.other_page_title, kOtherPageSuffix, next_try, kTryAgain});
    }
  }
  if (!status.filter_text.empty()) add({status.filter_text});
  // Never asleep, never silent.
  if (status.stalled) add({kStalled});
  const bool running = status.state == HostingState::kRunning || status.state == HostingState::kSessionLost;
  if (status.sleep_unguarded && running) add({kSleepUnguarded});
  if (status.woke_at != 0) {
    const Text slept = duration_text(std::chrono::seconds(status.slept_seconds));
    add({kSleptPrefix, slept, kComma, wall_clock_text(status.woke_at), kWoke});
  }
  if (status.ticks > 0) {
    add({kTicksPrefix, count_text(status.ticks), kTicksSuffix});
    if (status.last_tick_at != 0) {
      text += ' ';
      text += wall_clock_text(status.last_tick_at);
    }
    add({count_text(status.last_tick_ms), kMilliseconds});
    add({kRowsPrefix, count_text(status.rows_read), kRowsSuffix});
    add({kTriedPrefix, count_text(status.tasks_tried), kTasksSuffix});
  }
  if (!status.hall_error.empty()) add({kHallPrefix, status.hall_error});
  add({kTakenPrefix, count_text(status.tasks_taken), kTasksSuffix});
  return text;
}

Text hosting_state_text(const HostingStatus& status) { return state_text(status); }

Text wall_clock_text(std::time_t at) {
  std::tm local{};
  // localtime_r fills the caller's own struct, so calls on several threads do not share a result.
  // The text takes 8 characters and the closing null, well within the 16 bytes.
  localtime_r(&at, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

}  // namespace qtf
