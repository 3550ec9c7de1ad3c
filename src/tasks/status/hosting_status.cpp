#include "tasks/status/hosting_status.h"

#include <chrono>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "tasks/pace/release_rate.h"
#include "tasks/status/duration_text.h"
#include "text/text_numbers.h"

namespace qtf {
namespace {

constexpr std::string_view kOffState = "\xCE\xB4\xCD\xD0\xB9\xDC";  // 未托管
constexpr std::string_view kRunningState = "\xCD\xD0\xB9\xDC\xD6\xD0";  // 托管中
constexpr std::string_view kStoppedTakenState =
    "\xD2\xD1\xCD\xA3\xD6\xB9\xA3\xBA\xC7\xC0\xB5\xBD\xC8\xCE\xCE\xF1";  // 已停止：抢到任务
constexpr std::string_view kStoppedByWorkerState = "\xD2\xD1\xCD\xA3\xD6\xB9\xCD\xD0\xB9\xDC";  // 已停止托管
constexpr std::string_view kSessionLostState = "\xB5\xC7\xC2\xBC\xD2\xD1\xCA\xA7\xD0\xA7";  // 登录已失效
constexpr std::string_view kCannotConnectState = "\xCE\xDE\xB7\xA8\xC1\xAC\xBD\xD3";  // 无法连接
constexpr std::string_view kServerErrorState = "\xB7\xFE\xCE\xF1\xC6\xF7\xB3\xF6\xB4\xED";  // 服务器出错
constexpr std::string_view kSlowDownState = "\xB7\xFE\xCE\xF1\xD2\xAA\xC7\xF3\xB7\xC5\xC2\xFD";  // 服务要求放慢
constexpr std::string_view kOtherPageState = "\xD2\xB3\xC3\xE6\xD2\xEC\xB3\xA3";  // 页面异常
constexpr std::string_view kLogInAgain = "\xC7\xEB\xD6\xD8\xD0\xC2\xB5\xC7\xC2\xBC";  // 请重新登录
constexpr std::string_view kRefreshFailed = "\xCB\xA2\xD0\xC2\xCA\xA7\xB0\xDC\xA3\xBA";  // 刷新失败：
constexpr std::string_view kLoginRegained = "\xB5\xC7\xC2\xBC\xD2\xD1\xBB\xD6\xB8\xB4 ";  // 登录已恢复
constexpr std::string_view kPeriodPrefix = "\xC3\xBF ";  // 每
constexpr std::string_view kWaitPrefix = "\xB5\xC8\xB4\xFD ";  // 等待
constexpr std::string_view kPeriodSuffix = " \xC3\xEB";  // 秒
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
constexpr std::string_view kStatusOpen = "\xA3\xA8";  // （
constexpr std::string_view kStatusClose = "\xA3\xA9";  // ）
constexpr std::string_view kOtherPagePrefix = "\xC8\xCE\xCE\xF1\xB4\xF3\xCC\xFC\xB1\xE4\xB3\xC9\xC1\xCB\xA1\xB0";  // 任务大厅变成了“
constexpr std::string_view kOtherPageSuffix = "\xA1\xB1\xD2\xB3\xC3\xE6\xA3\xAC";  // ”页面，
constexpr std::string_view kUntitledOtherPage =  // 任务大厅变成了别的页面，
    "\xC8\xCE\xCE\xF1\xB4\xF3\xCC\xFC\xB1\xE4\xB3\xC9\xC1\xCB\xB1\xF0\xB5\xC4\xD2\xB3\xC3\xE6\xA3\xAC";
constexpr std::string_view kTryAgain = " \xD4\xD9\xCA\xD4";  // 再试
constexpr std::string_view kOutsideHoursState = "\xB5\xC8\xB4\xFD\xCD\xD0\xB9\xDC\xCA\xB1\xBC\xE4";  // 等待托管时间
constexpr std::string_view kOutsideHoursSuffix = " \xBF\xAA\xCA\xBC";  // 开始
constexpr std::string_view kAccountLimitState = "\xBD\xF1\xC8\xD5\xD2\xD1\xB4\xEF\xC9\xCF\xCF\xDE";  // 今日已达上限
constexpr std::string_view kGoesOnSuffix = " \xBC\xCC\xD0\xF8";  // 继续
constexpr std::string_view kStalled = "\xCD\xD0\xB9\xDC\xCD\xA3\xD6\xCD";  // 托管停滞
constexpr std::string_view kSleepUnguarded =  // 无法阻止系统休眠（没有 logind）
    "\xCE\xDE\xB7\xA8\xD7\xE8\xD6\xB9\xCF\xB5\xCD\xB3\xD0\xDD\xC3\xDF\xA3\xA8\xC3\xBB\xD3\xD0 logind\xA3\xA9";
constexpr std::string_view kSleptPrefix = "\xD0\xDD\xC3\xDF ";  // 休眠
constexpr std::string_view kComma = "\xA3\xAC";            // ，
constexpr std::string_view kWoke = " \xBB\xBD\xD0\xD1";  // 唤醒
constexpr std::string_view kReleasePaceInForce = "\xA3\xA8\xB0\xB4\xCA\xB1\xB6\xCE\xB5\xF7\xCB\xD9\xA3\xA9";  // （按时段调速）
constexpr std::string_view kReleasePaceLearning =  // 按时段调速：记录不足（已托管
    "\xB0\xB4\xCA\xB1\xB6\xCE\xB5\xF7\xCB\xD9\xA3\xBA\xBC\xC7\xC2\xBC\xB2\xBB\xD7\xE3\xA3\xA8\xD2\xD1\xCD\xD0\xB9\xDC ";
constexpr std::string_view kDaysSeen = " \xCC\xEC\xA3\xAC\xBC\xFB\xB5\xBD ";  // 天，见到
constexpr std::string_view kTasksOfPlan = " \xB8\xF6\xC8\xCE\xCE\xF1\xA3\xA9";  // 个任务）

Text count_text(long long n) { return number_to_text(static_cast<double>(n)); }


// Appends pieces to a line, a separator before each group but the first.
class Line {
 public:
  void add(std::initializer_list<std::string_view> pieces) {
    // Appended piece by piece: GCC 12 at -O3 takes "literal" + a temporary for an overlap.
    if (!text_.empty()) text_ += kSeparator;
    for (std::string_view piece : pieces) text_ += piece;
  }
  Text& text() { return text_; }

 private:
  Text text_;
};

// The slow-down's cause: when the next try comes, and what asked for it.
Text slow_down_cause(const HostingStatus& status) {
  const Text next_try = wall_clock_text(status.next_try_at);
  Text cause;
  if (status.slow_down_status != 0) {
    for (std::string_view piece : {std::string_view(next_try), kTryAgain, kStatusOpen}) cause += piece;
    cause += count_text(status.slow_down_status);
    cause += kStatusClose;
  } else if (status.other_page_title.empty()) {
    for (std::string_view piece : {kUntitledOtherPage, std::string_view(next_try), kTryAgain}) cause += piece;
  } else {
    for (std::string_view piece : {kOtherPagePrefix, std::string_view(status.other_page_title), kOtherPageSuffix,
                                   std::string_view(next_try), kTryAgain}) {
      cause += piece;
    }
  }
  return cause;
}

// The cause that follows a trouble's state word; empty without one. Stopped, a wait the
// service asked for is still told: nothing goes out before it.
Text trouble_cause(const HostingStatus& status) {
  if (status.slowed_down) return slow_down_cause(status);
  if (!hosting_runs(status)) {
    if (status.hall_trouble.kind == HallTroubleKind::kNone) return {};
    return Text(kRefreshFailed) + status.hall_trouble.cause;
  }
  if (status.hall_trouble.kind != HallTroubleKind::kNone) return status.hall_trouble.cause;
  if (status.state == HostingState::kSessionLost) return Text(kLogInAgain);
  return {};
}

}  // namespace

HostingStateWord hosting_state_word(const HostingStatus& status) {
  switch (status.state) {
    case HostingState::kOff: return {Text(kOffState)};
    case HostingState::kStoppedTaken: return {Text(kStoppedTakenState)};
    case HostingState::kStoppedByWorker: return {Text(kStoppedByWorkerState)};
    case HostingState::kOutsideHours: return {Text(kOutsideHoursState)};
    case HostingState::kAccountLimit: return {Text(kAccountLimitState)};
    case HostingState::kRunning:
    case HostingState::kSessionLost: break;
  }
  // No tick has ended for a while: what the last one found is old news.
  if (status.stalled) return {Text(kStalled), true};
  // What this tick found comes first: a login cannot be judged while the hall does not come.
  if (status.slowed_down) return {Text(status.slow_down_status != 0 ? kSlowDownState : kOtherPageState), true};
  switch (status.hall_trouble.kind) {
    case HallTroubleKind::kCannotConnect: return {Text(kCannotConnectState), true};
    case HallTroubleKind::kServerError: return {Text(kServerErrorState), true};
    case HallTroubleKind::kNone: break;
  }
  if (status.state == HostingState::kSessionLost) return {Text(kSessionLostState), true};
  return {Text(kRunningState)};
}

Text hosting_status_detail(const HostingStatus& status) {
  Line line;
  if (status.state == HostingState::kOutsideHours) {
    line.add({wall_clock_text(status.resumes_at), kOutsideHoursSuffix});
  }
  if (status.state == HostingState::kAccountLimit) line.add({wall_clock_text(status.resumes_at), kGoesOnSuffix});
  if (const Text cause = trouble_cause(status); !cause.empty()) line.add({cause});
  if (hosting_runs(status) && status.login_regained_at != 0) {
    line.add({kLoginRegained, wall_clock_text(status.login_regained_at)});
  }
  if (hosting_runs(status) && status.slowed_down) {
    // The wait in force, not the period it will come back to.
    line.add({kWaitPrefix, number_to_text(std::ceil(static_cast<double>(status.wait_ms) / 1000)), kPeriodSuffix});
  } else if (hosting_runs(status)) {
    if (status.release_pace == ReleasePace::kInForce) {
      // A planned period to a tenth of a second: its milliseconds change hour by hour.
      const double tenths = std::round(static_cast<double>(status.period_ms) / 100);
      line.add({kPeriodPrefix, number_to_text(tenths / 10), kPeriodSuffix, kReleasePaceInForce});
    } else {
      line.add({kPeriodPrefix, number_to_text(static_cast<double>(status.period_ms) / 1000), kPeriodSuffix});
    }
    if (status.release_pace == ReleasePace::kLearning) {
      line.add({kReleasePaceLearning, count_text(status.plan_hosted_days), "/", count_text(kHostedDaysToPlan), kDaysSeen,
                count_text(status.plan_tasks_seen), "/", count_text(kTasksSeenToPlan), kTasksOfPlan});
    }
  }
  if (!status.filter_text.empty()) line.add({status.filter_text});
  if (hosting_runs(status) && !status.edit_refused.empty()) line.add({status.edit_refused});
  if (status.ticks > 0) {
    line.add({kTicksPrefix, count_text(status.ticks), kTicksSuffix});
    if (status.last_tick_at != 0) {
      line.text() += ' ';
      line.text() += wall_clock_text(status.last_tick_at);
    }
    line.add({count_text(status.last_tick_ms), kMilliseconds});
    if (status.hall_trouble.kind == HallTroubleKind::kNone && status.hall_read) {
      line.add({kRowsPrefix, count_text(status.rows_read), kRowsSuffix});
      line.add({kTriedPrefix, count_text(status.tasks_tried), kTasksSuffix});
    }
  }
  line.add({kTakenPrefix, count_text(status.tasks_taken), kTasksSuffix});
  // How the system's sleep stands last: it holds across ticks.
  if (hosting_runs(status) && status.sleep_unguarded) line.add({kSleepUnguarded});
  if (status.woke_at != 0) {
    const Text slept = duration_text(std::chrono::seconds(status.slept_seconds));
    line.add({kSleptPrefix, slept, kComma, wall_clock_text(status.woke_at), kWoke});
  }
  return std::move(line.text());
}

Text hosting_status_text(const HostingStatus& status) {
  return hosting_state_word(status).word + Text(kSeparator) + hosting_status_detail(status);
}

Text hosting_status_tooltip(const HostingStatus& status) {
  Text tooltip = hosting_status_text(status);
  if (!status.hall_error.empty()) {
    for (std::string_view piece : {kSeparator, kHallPrefix, std::string_view(status.hall_error)}) tooltip += piece;
  }
  return tooltip;
}

}  // namespace qtf
