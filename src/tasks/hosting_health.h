// Hosting left alone: whether the session still holds, whether the service still answers,
// and what the status bar says. Plain rules over the times the caller gives, so that the
// clock is the caller's (tests give their own).
//
//   SessionWatch session;
//   if (hall_rows == 0 && session.member_check_due(now)) {
//     if (session.member_checked(!account_name.empty())) notify(kSessionLost);
//   }
//   OutageWatch outage(std::chrono::minutes(5));
//   if (auto notice = outage.hall_request_ended(error_text, now)) notify(*notice);
#pragma once

#include <chrono>
#include <ctime>
#include <optional>

#include "text/text_types.h"

namespace qtf {

using HostingClock = std::chrono::steady_clock;

// While the hall stays empty, the member page is asked at most this often.
inline constexpr HostingClock::duration kMemberCheckInterval = std::chrono::minutes(1);
// Hall requests failing this long in a row make the service count as unreachable.
inline constexpr HostingClock::duration kDefaultOutageThreshold = std::chrono::minutes(5);

enum class HostingNoticeKind {
  kSessionLost,
  kServiceUnreachable,
  kServiceBack,
  kSlowDown,      // the service has asked hosting to slow down for a minute at least
  kSlowDownOver,  // and no longer does
  kOtherPage,     // the hall request brought another page, a verification page say
  kHallBack,      // and brings the hall again
};

// Something the worker away from the desk must learn of (besides a task taken).
struct HostingNotice {
  HostingNoticeKind kind;
  Text error_text;  // kServiceUnreachable: the last hall request's error text
  HostingClock::duration outage{};  // kServiceUnreachable: how long it has failed
  int status = 0;                   // kSlowDown: the status that asked for it, 429 or 503
  Text page_title;                  // kOtherPage: the title of the page in the hall's place

  bool operator==(const HostingNotice&) const = default;
};

// Whether the session still holds. An empty hall alone says nothing: the member page
// decides, and it is asked at most once per kMemberCheckInterval.
class SessionWatch {
 public:
  // The hall showed rows, or the worker logged in again: the session holds.
  void session_alive() { lost_ = false; }
  // The hall answered with no rows: whether to ask the member page now.
  bool member_check_due(HostingClock::time_point now);
  // The member page answered; account_shown is false when it showed no account name.
  // True when the loss is new, so that a notice goes out once per loss.
  bool member_checked(bool account_shown);
  bool lost() const { return lost_; }

 private:
  bool lost_ = false;
  std::optional<HostingClock::time_point> last_check_;
};

// Whether the service answers the hall at all. One notice when it has failed for the
// whole threshold, and one when it answers again after that.
class OutageWatch {
 public:
  OutageWatch() : OutageWatch(kDefaultOutageThreshold) {}
  explicit OutageWatch(HostingClock::duration threshold) : threshold_(threshold) {}

  // A hall request ended: error_text is its failure, empty when the service answered.
  std::optional<HostingNotice> hall_request_ended(const Text& error_text, HostingClock::time_point now);
  // The error of the last hall request while they keep failing; empty once one answers.
  const Text& failing_error() const { return failing_error_; }

 private:
  HostingClock::duration threshold_;
  std::optional<HostingClock::time_point> failing_since_;
  Text failing_error_;
  bool reported_ = false;
};

enum class HostingState { kOff, kRunning, kStoppedTaken, kStoppedByWorker, kSessionLost };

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
};

// The status bar's text (code page 936), e.g.
// "托管中（每 1 秒） · 10 < 价格 < 20，佣金 > 3 · 第 3 次 12:00:01 · 35 毫秒 · 读到 20 行 · 尝试 2 个任务 ·
// 已抢到 0 个任务".
// last_tick_at is shown in local time. Slowed down, "服务要求放慢（429），12:03:41 再试"
// follows the state.
Text hosting_status_text(const HostingStatus& status);

// A wall-clock time as the status bar shows it, in local time: "12:03:41".
Text wall_clock_text(std::time_t at);

}  // namespace qtf
