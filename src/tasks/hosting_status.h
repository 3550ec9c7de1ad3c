// What the status bar shows of hosting: its state, the bounds in force, the last tick,
// the last failed hall request and the tasks taken, as one line of text.
//
//   HostingStatus status{.state = HostingState::kRunning, .period_ms = 1000};
//   Text line = hosting_status_text(status);   // "托管中（每 1 秒） · 已抢到 0 个任务" (GBK)
#pragma once

#include <ctime>

#include "text/text_types.h"

namespace qtf {

enum class HostingState {
  kOff,
  kRunning,
  kStoppedTaken,
  kStoppedByWorker,
  kSessionLost,
  kOutsideHours,  // armed, waiting without requests for the hosting hours to begin
};

// What the status bar shows of hosting.
struct HostingStatus {
  HostingState state = HostingState::kOff;
  long long period_ms = 0;   // kRunning: the timer's period
  Text filter_text;          // the bounds in force, or why the last tick tried nothing
  int ticks = 0;             // ticks since the program started
  std::time_t last_tick_at = 0;  // when the last tick ended (wall clock); 0: none yet
  long long last_tick_ms = 0;    // how long it took
  int rows_read = 0;             // rows of its hall
  int tasks_tried = 0;           // rows that passed the filter and went to grab_task
  Text hall_error;               // the last hall request's error, while they keep failing
  int tasks_taken = 0;           // since the program started
  // While hosting runs slowed down: by the status (429, 503), or by a page in the hall's
  // place (status 0) titled other_page_title; next_try_at is when the next tick comes.
  bool slowed_down = false;
  int slow_down_status = 0;
  Text other_page_title;
  std::time_t next_try_at = 0;
  // Never asleep, never silent.
  bool stalled = false;            // no tick has ended for a while: 托管停滞
  std::time_t resumes_at = 0;      // kOutsideHours: when the hosting hours begin
  long long slept_seconds = 0;     // the system's last sleep while hosting, in seconds
  std::time_t woke_at = 0;         // and when it woke; 0: none
  bool sleep_unguarded = false;    // nothing keeps the system from sleeping (shown while hosting runs)
};

// The status bar's text (code page 936), e.g.
// "托管中（每 1 秒） · 10 < 价格 < 20，佣金 > 3 · 第 3 次 12:00:01 · 35 毫秒 · 读到 20 行 · 尝试 2 个任务 ·
// 已抢到 0 个任务".
// last_tick_at is shown in local time. Slowed down, "服务要求放慢（429），12:03:41 再试"
// follows the state.
Text hosting_status_text(const HostingStatus& status);

// The state alone, as the status bar begins: "托管中（每 1 秒）", "等待托管时间（08:00:00 开始）".
Text hosting_state_text(const HostingStatus& status);

// A wall-clock time as the status bar shows it, in local time: "12:03:41".
Text wall_clock_text(std::time_t at);

}  // namespace qtf
