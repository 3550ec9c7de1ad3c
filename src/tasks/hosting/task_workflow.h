// The task workflow as the window drives it: the two buttons, the timer, a login, the
// system's wake-ups and the hosting hours. It owns hosting's state (one HostingState), the
// schedule that decides when the next request may leave, and the rules hosting keeps while
// left alone; what the status bar shows is derived from them. Refreshes and ticks are
// coroutines whose requests run beside the window.
//
//   TaskWorkflow flow(window, session, system_clocks());
//   tasks.start(flow.refresh_clicked());   flow.hosting_clicked();   flow.stop_hosting_clicked();
//   tasks.start(flow.timer_fired());       // the window's single-shot timer, armed by the flow
#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

#include "tasks/grab/grab_task.h"
#include "tasks/hall/task_hall.h"
#include "tasks/hosting/hosting_filter.h"
#include "tasks/hosting/hosting_journal.h"
#include "tasks/hosting/task_window.h"
#include "tasks/pace/hosting_schedule.h"
#include "tasks/pace/polite_host.h"
#include "tasks/pace/release_plan.h"
#include "tasks/pace/release_rate.h"
#include "tasks/reminders/hosting_digest.h"
#include "tasks/session/async.h"
#include "tasks/session/service_session.h"
#include "tasks/status/hosting_status.h"
#include "tasks/watch/hosting_clock.h"
#include "tasks/watch/hosting_watch.h"
#include "tasks/watch/stall_watch.h"
#include "text/text_types.h"

namespace qtf {

class TaskWorkflow : private GrabHost {
 public:
  // Every request goes out on session; journal, when given, hears of every tick and of
  // hosting started and stopped.
  TaskWorkflow(TaskWindow& window, ServiceSession& session, const Clocks& clocks,
               HostingJournal* journal = nullptr);
  TaskWorkflow(const TaskWorkflow&) = delete;
  TaskWorkflow& operator=(const TaskWorkflow&) = delete;

  // The worker asks for the task list: the login gate, then the hall read into the list.
  // While the service's asked wait runs nothing is sent, and the status bar says until when.
  Async<> refresh_clicked();
  // The worker starts hosting: the login gate, the boxes read once (a bound that does not
  // fit 32 bits, a period under half a second, a price range no price can pass: refused
  // with a message naming the box, nothing saved, hosting left as it was), the four filter
  // values saved, every rest ended. A period of 0 stops hosting. The first tick comes a
  // period later (the same period while running keeps the tick due), never before a time
  // the service asked for; outside the hosting hours hosting waits for them instead.
  void hosting_clicked();
  // 停止托管: no tick is due, and a tick in flight tries no further task; a request already
  // sent ends as it would. No login gate.
  void stop_hosting_clicked();
  // A box of 托管设置 was edited (its editing ended). While hosting runs or waits, the boxes
  // are read with the checks of 开始托管: what passes is in force from the next tick (a
  // new period from the next wait) and saved; what does not is marked on its box with its
  // reason, the status bar says so, and the values in force stay. Stopped, nothing happens:
  // 开始托管 reads the boxes.
  void boxes_edited();
  // The program ends (a quit, the session's end): hosting stops as 停止托管 would, and the
  // journal hears that the program ended it. Nothing is shown: the window is going.
  void program_ending();
  // The window's timer fired. When the schedule says a tick is due: the list refreshed and
  // every passing task tried, until one is taken or the service asks to slow down; an empty
  // hall makes it ask, at most once a minute, whether the session still holds. Outside the
  // hosting hours, and after the account's limit for the day until the next day begins, it
  // sends nothing and waits; while another tick is in flight it only looks whether hosting
  // stalls. The timer is armed again for the schedule's next tick.
  Async<> timer_fired();
  // The worker logged in again through the login window, which put the account into the
  // session: the watch counts the session alive, and hosting that had lost it says so.
  void logged_in();
  // The system woke after sleeping for slept. While hosting runs or waits for its hours,
  // the status bar says how long it slept, and a tick comes at once unless a tick is in
  // flight or the service's asked wait still runs.
  void system_woke(HostingClock::duration slept);
  // The worker's hosting hours changed: hosting that waits for them waits for the new ones,
  // or resumes at once when they have begun.
  void set_hours(const HostingHours& hours);

  // 抢先请求: the buyer page is asked beside the check, a round trip sooner when the check
  // lets the grab go on, at the cost of a buyer-page request for every task tried.
  void set_early_buyer_page(bool on) { early_buyer_page_ = on; }
  bool early_buyer_page() const { return early_buyer_page_; }
  // 随机间隔, from the next wait on.
  void set_random_intervals(bool on) { schedule_.set_random_intervals(on); }
  bool random_intervals() const { return schedule_.random_intervals(); }
  // 按时段调速: with a rate, each hour's period follows it once it is ready (until then the
  // period evenly, and the status bar says why); nullopt turns it off. From the next wait on.
  void set_release_rate(const std::optional<ReleaseRate>& rate);
  // The period of each hour of the week for a worker's period: 按时段调速's plan while it is
  // in force, else that period evenly.
  WeekPeriods planned_periods(HostingClock::duration period);
  // 冷却: how long a task refused for a lasting reason rests; 0 is off.
  void set_rest_length(HostingClock::duration length) { polite_.set_rest_length(length); }
  // The hall's title kept across runs, and where a new one goes.
  void set_hall_title(Text title, std::function<void(const Text&)> learnt) {
    polite_.set_hall_title(std::move(title), std::move(learnt));
  }
  // The digest's interval; zero for none.
  void set_digest_interval(HostingClock::duration interval) { digest_.set_interval(interval, clocks_.now()); }
  // How long hall requests must fail before the service counts as unreachable.
  void set_outage_threshold(HostingClock::duration threshold) { outage_ = OutageWatch(threshold); }
  // Nothing keeps the system from sleeping: the status bar says so while hosting runs.
  void set_sleep_unguarded();

  HostingState state() const { return state_; }
  // Started, not stopped, within its hours (a lost login included).
  bool hosting_runs() const { return qtf::hosting_runs(state_); }
  // A refresh or a tick is in flight.
  bool busy() const { return busy_; }
  // Ticks run since the program started.
  int ticks() const { return ticks_run_; }
  const HostingSchedule& schedule() const { return schedule_; }
  // What the status bar shows now.
  HostingStatus status() const;

 private:
  class BusyScope;
  // The last tick of this run of hosting as the status bar tells it.
  struct TickSummary {
    int ticks = 0;  // of this run
    HostingClock::time_point started{};
    std::time_t ended_at = 0;
    long long duration_ms = 0;
    int rows_read = 0;
    bool hall_read = true;
    int tasks_tried = 0;
  };

  // GrabHost: the grab's answers go to the pace; a take or 停止托管 stops it.
  bool answered(const Answer& answer) override;
  bool hosting_stopped() const override { return !hosting_armed(); }
  void buyer_page_read(const Text& page) override { window_.set_clipboard_text(page); }

  bool require_login();
  // Started and not stopped: it runs, or waits until it may go on.
  bool hosting_armed() const { return qtf::hosting_armed(state_); }
  Async<Answer> read_hall();
  Async<> run_tick();
  // The rows of a tick or refresh, in place of the list's; a hall that did not come
  // leaves the list of the last one read, marked as old.
  void show_rows(const Answer& hall, const std::vector<TaskRow>& rows);
  // The hall request's failure text, told to the outage rule; empty when the service answered.
  Text note_hall_result(const Answer& hall, std::vector<HostingNotice>& notices);
  void mark_session_lost(bool lost);
  void session_regained(std::vector<HostingNotice>& notices);
  void rows_prove_session(std::vector<HostingNotice>& notices);
  Async<> watch_session(bool hall_answered, std::vector<HostingNotice>& notices);
  void stop_hosting(HostingState why, HostingStopReason reason);
  void wait_for_hours();
  void resume_in_hours();
  bool outside_hours();
  // The account reached its limit for the day (answer): no request until the next day.
  void pause_for_the_day(const Text& answer, std::vector<HostingNotice>& notices);
  // Paused for the day: true while the day lasts (the timer armed for its end); at its end
  // hosting goes on.
  bool paused_for_the_day();
  // The timer armed for the schedule's next tick, or stopped when none is due.
  void follow_schedule();
  void tell_hosting_change(bool was_running, HostingStopReason why_stopped);
  void show_hosting_change();
  void end_update(const std::vector<HostingNotice>& notices);
  void end_update(const std::vector<HostingNotice>& notices, const HostingStatus& shown);

  TaskWindow& window_;
  ServiceSession& session_;
  const Clocks& clocks_;
  HostingJournal* journal_;
  HostingState state_ = HostingState::kOff;
  bool busy_ = false;  // a refresh or a tick runs; another one is skipped meanwhile
  bool early_buyer_page_ = false;
  HostingSchedule schedule_;
  PoliteHost polite_{schedule_};
  ReleasePlanner planner_;
  bool release_pace_ = false;  // 按时段调速 on
  SessionWatch session_watch_;
  OutageWatch outage_;
  StallWatch stall_;
  HostingDigest digest_;
  HostingFilter filter_;  // in force: from 开始托管 or the last edit that passed
  // What the status bar tells besides the state.
  Text filter_text_;  // the bounds in force
  std::optional<BoxRefusal> edit_refused_;
  TickSummary last_tick_;
  int ticks_run_ = 0;  // since the program started
  HallTrouble hall_trouble_;
  int tasks_taken_ = 0;
  std::time_t login_regained_at_ = 0;
  std::time_t resumes_at_ = 0;
  long long slept_seconds_ = 0;
  std::time_t woke_at_ = 0;
  bool sleep_unguarded_ = false;
};

}  // namespace qtf
