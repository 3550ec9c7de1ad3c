// What the status bar shows of hosting: a short state word first (托管中, 无法连接, …),
// then the cause of a trouble in plain words, the bounds in force, the last tick and the
// tasks taken, as one line of text; the numbered error of the last failed hall request
// goes to the tooltip only.
//
//   HostingStatus status{.state = HostingState::kRunning, .period_ms = 1000};
//   Text line = hosting_status_text(status);   // "托管中 · 每 1 秒 · 已抢到 0 个任务" (GBK)
//   hosting_state_word(status).trouble         // false: shown in the usual colour
#pragma once

#include <ctime>

#include "tasks/hall/hall_trouble.h"
#include "tasks/watch/hosting_clock.h"
#include "text/text_types.h"

namespace qtf {

enum class HostingState {
  kOff,
  kRunning,
  kStoppedTaken,
  kStoppedByWorker,
  kSessionLost,
  kOutsideHours,  // armed, waiting without requests for the hosting hours to begin
  kAccountLimit,  // armed, waiting without requests for the day after the account's limit
};

// 按时段调速: off, on and in force, or on while the history is still too short to plan on.
enum class ReleasePace { kOff, kInForce, kLearning };

// What the status bar shows of hosting.
struct HostingStatus {
  HostingState state = HostingState::kOff;
  long long period_ms = 0;   // while hosting runs: the period in force
  Text filter_text;          // the bounds in force
  Text edit_refused;         // why the last edit of a box while hosting runs was not taken
  int ticks = 0;             // ticks since the program started
  std::time_t last_tick_at = 0;  // when the last tick ended (wall clock); 0: none yet
  long long last_tick_ms = 0;    // how long it took
  int rows_read = 0;             // rows of its hall
  bool hall_read = true;         // its hall was read; not when a slow-down or another page answered
  int tasks_tried = 0;           // rows that passed the filter and went to grab_task
  Text hall_error;               // the last hall request's error, while they keep failing
  int tasks_taken = 0;           // since the program started
  // Slowed down while hosting runs, or a wait the service asked for still running: by the
  // status (429, 503), or by a page in the hall's
  // place (status 0) titled other_page_title; next_try_at is when the next request may go.
  bool slowed_down = false;
  int slow_down_status = 0;
  Text other_page_title;
  std::time_t next_try_at = 0;
  long long wait_ms = 0;  // slowed down: from the last tick's start to the next
  // The last refresh's or tick's hall request, in the worker's words: kNone when it answered.
  HallTrouble hall_trouble;
  // When hosting got back a login it had lost; 0: not since 开始托管.
  std::time_t login_regained_at = 0;
  // Hosting left alone: a stall, the hosting hours, the system's sleep.
  bool stalled = false;            // no tick has ended for a while: 托管停滞
  std::time_t resumes_at = 0;      // kOutsideHours, kAccountLimit: when hosting goes on
  long long slept_seconds = 0;     // the system's last sleep while hosting, in seconds
  std::time_t woke_at = 0;         // and when it woke; 0: none
  bool sleep_unguarded = false;    // nothing keeps the system from sleeping (shown while hosting runs)
  // The period follows the hours at which tasks appear; kLearning: hosted days and tasks
  // seen so far, against kHostedDaysToPlan and kTasksSeenToPlan.
  ReleasePace release_pace = ReleasePace::kOff;
  int plan_hosted_days = 0;
  int plan_tasks_seen = 0;
};

// The state the status bar begins with, never cut: 未托管, 托管中, 托管停滞, 无法连接,
// 服务器出错, 服务要求放慢, 页面异常, 登录已失效, 等待托管时间, 今日已达上限, 已停止托管 or
// 已停止：抢到任务. A trouble is shown in the warning colour.
struct HostingStateWord {
  Text word;
  bool trouble = false;

  bool operator==(const HostingStateWord&) const = default;
};
HostingStateWord hosting_state_word(const HostingStatus& status);
// Hosting runs: started, not stopped, within its hours (a lost login included).
constexpr bool hosting_runs(HostingState state) {
  return state == HostingState::kRunning || state == HostingState::kSessionLost;
}
inline bool hosting_runs(const HostingStatus& status) { return hosting_runs(status.state); }
// Started and not stopped: it runs, or waits without requests until it may go on.
constexpr bool hosting_armed(HostingState state) {
  return hosting_runs(state) || state == HostingState::kOutsideHours || state == HostingState::kAccountLimit;
}
// What follows the state word, e.g. "连接被拒绝 · 每 1 秒 · 10 < 价格 < 20，佣金 > 3 · 第 3 次
// 12:00:01 · 35 毫秒 · 已抢到 0 个任务". A hall that did not come leaves out the tick's
// rows and tasks tried, which say nothing then.
Text hosting_status_detail(const HostingStatus& status);
// The status bar's tooltip: the whole line, and the last failed hall request's numbered
// error text while the hall keeps failing ("任务大厅：711 发送请求失败!（连接被拒绝）").
Text hosting_status_tooltip(const HostingStatus& status);

// The status bar's text (code page 936): the state word, " · " and the detail, e.g.
// "托管中 · 每 1 秒 · 10 < 价格 < 20，佣金 > 3 · 第 3 次 12:00:01 · 35 毫秒 · 读到 20 行 · 尝试 2 个任务 ·
// 已抢到 0 个任务", or "服务要求放慢 · 12:03:41 再试（429） · …". Times are local.
Text hosting_status_text(const HostingStatus& status);

}  // namespace qtf
