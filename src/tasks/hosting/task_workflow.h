// The task workflow as the window calls it: the two buttons, the timer tick and a login.
// Refreshes and ticks are coroutines whose requests run beside the window.
//
//   TaskWorkflow flow{window, session};
//   tasks.start(on_refresh_clicked(flow));   on_hosting_clicked(flow);   on_stop_hosting_clicked(flow);
//   tasks.start(auto_grab_tick(flow));
#pragma once

#include <ctime>
#include <functional>

#include "tasks/session/async.h"
#include "tasks/reminders/hosting_digest.h"
#include "tasks/pace/hosting_hours.h"
#include "tasks/hosting/hosting_journal.h"
#include "tasks/status/hosting_status.h"
#include "tasks/watch/hosting_watch.h"
#include "tasks/pace/polite_host.h"
#include "tasks/session/service_session.h"
#include "tasks/watch/stall_watch.h"
#include "tasks/hosting/task_window.h"
#include "text/text_types.h"

namespace qtf {

struct TaskWorkflow {
  TaskWindow& window;
  ServiceSession& session;  // the program's: every request goes out on it
  bool busy = false;      // a refresh or a tick runs; another one is skipped meanwhile
  // 停止托管, or a task taken, since the last 开始托管: a tick in flight sends no new
  // request. Not the timer: a tick goes on after the timer has stopped.
  bool hosting_stopped = false;
  // 抢先请求: the buyer page is asked beside the check, a round trip sooner when the
  // check lets the grab go on, at the cost of a buyer-page request for every task tried.
  bool early_buyer_page = false;

  // Hosting left alone: the rules, their clocks and what the status bar shows.
  SessionWatch session_watch;
  OutageWatch outage;
  // The service's pace, a page in the hall's place, 随机间隔 and 冷却.
  PoliteHost polite;
  HostingStatus status;
  std::function<HostingClock::time_point()> now = [] { return HostingClock::now(); };
  std::function<std::time_t()> wall_now = [] { return std::time(nullptr); };

  // Hosting left alone: a stall noticed, the digest, and the worker's hosting
  // hours (always, until set).
  StallWatch stall;
  HostingDigest digest;
  HostingHours hours;
  // Told of every tick and of hosting started and stopped; none keeps no history.
  HostingJournal* journal = nullptr;
};

// The worker asks for the task list: login gate (the session's login holds), then
// refresh_task_list.
Async<> on_refresh_clicked(TaskWorkflow& flow);
// The worker starts hosting: login gate, the boxes checked (a bound that does not fit 32
// bits, a period under half a second, a price range no price can pass: refused with a
// message naming the box, nothing saved, the timer left as it was), timer period from the
// period box (0 stops hosting), the four filter values saved, every rest ended. The first
// tick waits the pace's wait: a period, unless the service asked for longer. Outside the
// hosting hours, hosting waits for them instead.
void on_hosting_clicked(TaskWorkflow& flow);
// The worker stops hosting (停止托管): the timer stops, and a tick in flight tries no
// further task; a request already sent ends as it would. No login gate.
void on_stop_hosting_clicked(TaskWorkflow& flow);
// One beat of hosting: the list refreshed and every passing task tried, until one is taken
// or the service asks to slow down; an empty hall makes it ask, at most once a minute,
// whether the session still holds. The next tick comes after the pace's wait. Outside the
// hosting hours it sends nothing and hosting waits for them; while another tick is in
// flight it only looks whether hosting stalls.
Async<> auto_grab_tick(TaskWorkflow& flow);
// The worker logged in again through the login window, which put the account into the
// session: the watch counts the session alive, and hosting that had lost it says so.
void on_logged_in(TaskWorkflow& flow);

// The system woke after sleeping for slept. While hosting runs or waits for its hours, the
// status bar says how long it slept, and, unless a tick is in flight, the answer is true:
// the caller runs a tick at once rather than at the next period.
bool on_system_woke(TaskWorkflow& flow, HostingClock::duration slept);
// flow.hours changed. Hosting that waits for its hours waits for the new ones; true when
// they have begun: the caller runs a tick at once, which resumes hosting.
bool on_hosting_hours_changed(TaskWorkflow& flow);

}  // namespace qtf
