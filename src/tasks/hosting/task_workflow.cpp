#include "tasks/hosting/task_workflow.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "tasks/grab/grab_task.h"
#include "tasks/hall/hall_trouble.h"
#include "tasks/hosting/hosting_filter.h"
#include "tasks/session/member_page.h"
#include "tasks/hall/task_columns.h"
#include "tasks/hall/task_hall.h"
#include "text/text_numbers.h"
#include "text/text_ops.h"
#include "text/text_search.h"

namespace qtf {
namespace {

constexpr const char* kNotMatching = "\xb2\xbb\xb7\xfb\xba\xcf\xcc\xf5\xbc\xfe";  // 不符合条件

constexpr double kMargin = 0.0000001;

// A tick or a refresh waits for its requests while the window goes on, so the timer or
// the worker can start another one meanwhile. Holding the flag keeps the second one out:
// it is skipped, and the timer brings the next tick a period later.
class BusyScope {
 public:
  explicit BusyScope(TaskWorkflow& flow) : flow_(flow) { flow_.busy = true; }
  ~BusyScope() { flow_.busy = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  TaskWorkflow& flow_;
};

// Price strictly between low and high, reward strictly above minimum.
bool row_passes_filter(const TaskRow& row, const HostingFilter& filter) {
  const double price = to_number(row.price);
  return price - filter.low > kMargin && price - filter.high < -kMargin &&
         to_number(row.reward) - filter.minimum > kMargin;
}

// Seconds typed into the period box as whole milliseconds, truncated; 0 (stopped) for
// nothing, non-positive and non-numbers, and capped at what the timer can hold.
long long timer_period_from_seconds(const Text& seconds_text) {
  const double milliseconds = to_number(seconds_text) * 1000;
  if (!(milliseconds >= 1)) return 0;
  if (milliseconds >= kLongestTimerPeriod) return kLongestTimerPeriod;
  return static_cast<long long>(milliseconds);
}

// A wait in whole milliseconds for the timer, rounded up: it never fires before the time
// the service asked for.
long long timer_wait(HostingClock::duration wait) {
  return std::clamp<long long>(std::chrono::ceil<std::chrono::milliseconds>(wait).count(), 1, kLongestTimerPeriod);
}

// The next tick comes after the pace's wait from now. While that is the period, as it is
// without 随机间隔 and without a slow-down, the timer keeps its rhythm. A timer that 开始托管
// did not set is left to whoever set it. The wait armed; zero when none was.
HostingClock::duration arm_next_tick(TaskWorkflow& flow) {
  if (flow.hosting_stopped || flow.polite.period() <= HostingClock::duration::zero()) {
    return HostingClock::duration::zero();
  }
  const HostingClock::duration wait = flow.polite.pace.next_wait(flow.now());
  flow.window.set_timer_period(timer_wait(wait));
  return wait;
}

TakenTask taken_task(const TaskRow& row) {
  const std::size_t marker = row.status.find(kTaskTakenStatusPrefix);
  return {.task_id = trim(row.task_id),
          .price = row.price,
          .reward = row.reward,
          .buyer_label = marker == Text::npos ? Text() : row.status.substr(marker + kTaskTakenStatusPrefix.size())};
}

// The hall request ended: the outage rule sees it, and the status bar shows its failure.
void note_hall_result(TaskWorkflow& flow, const Text& failure, std::vector<HostingNotice>& notices) {
  if (auto notice = flow.outage.hall_request_ended(failure, flow.now())) notices.push_back(*notice);
  flow.status.hall_error = flow.outage.failing_error();
}

// The buttons that work on the session need a login that holds; else the worker is told.
bool require_login(TaskWorkflow& flow) {
  if (flow.session.login().logged_in()) return true;
  flow.window.ask_for_login();
  return false;
}

// The watch found the session lost, or alive again: the session keeps it, the window shows it.
void mark_session_lost(TaskWorkflow& flow, bool lost) {
  flow.session.set_lost(lost);
  flow.window.show_login(flow.session.login());
}

// Hosting that had lost its login has it again: the worker away from the desk is told
// once, and the status bar says since when.
void session_regained(TaskWorkflow& flow, std::vector<HostingNotice>& notices) {
  if (flow.status.state != HostingState::kSessionLost) return;
  notices.push_back({.kind = HostingNoticeKind::kSessionBack});
  flow.status.login_regained_at = flow.wall_now();
}

// Rows in the hall prove the session: the login gate lets the worker on again.
void rows_prove_session(TaskWorkflow& flow, std::vector<HostingNotice>& notices) {
  if (flow.window.row_count() == 0 || !flow.session_watch.lost()) return;
  flow.session_watch.session_alive();
  mark_session_lost(flow, false);
  session_regained(flow, notices);
}

// An empty hall from a service that answered asks the member page, at most once a minute:
// no account name there means the session is lost.
Async<> watch_session(TaskWorkflow& flow, bool hall_answered, std::vector<HostingNotice>& notices) {
  if (flow.window.row_count() > 0) {
    rows_prove_session(flow, notices);
    co_return;
  }
  if (!hall_answered || !flow.session_watch.member_check_due(flow.now())) co_return;
  const MemberAccount account = co_await member_account_name(flow.session);
  if (account.answer.service_failed()) co_return;  // an outage says nothing about the session
  const bool was_lost = flow.session_watch.lost();
  if (flow.session_watch.member_checked(!account.name.empty())) {
    mark_session_lost(flow, true);
    notices.push_back({.kind = HostingNoticeKind::kSessionLost});
  } else if (was_lost && !flow.session_watch.lost()) {
    mark_session_lost(flow, false);
    session_regained(flow, notices);
  }
}

// While hosting runs, the session decides how it is shown; stopped, the status keeps why.
void follow_session(TaskWorkflow& flow) {
  HostingStatus& status = flow.status;
  if (hosting_runs(status)) {
    status.state = flow.session_watch.lost() ? HostingState::kSessionLost : HostingState::kRunning;
  }
}

// While hosting runs, the status bar tells of a slow-down; stopped, of none.
void follow_pace(TaskWorkflow& flow) {
  HostingStatus& status = flow.status;
  if (hosting_runs(status)) {
    flow.polite.show(status, flow.now(), flow.wall_now());
  } else {
    status.slowed_down = false;
  }
}

// A refresh or tick ended: the list, the status and the notices reach the worker at once.
void end_update(TaskWorkflow& flow, const std::vector<HostingNotice>& notices) {
  follow_session(flow);
  follow_pace(flow);
  flow.window.show_update(flow.status);
  for (const HostingNotice& notice : notices) flow.window.report_hosting_notice(notice);
}

// The journal hears of hosting that starts or stops, not of a click that changes neither.
void tell_hosting_change(TaskWorkflow& flow, bool was_running, HostingStopReason why_stopped) {
  if (!flow.journal || was_running == hosting_runs(flow.status)) return;
  if (was_running) {
    flow.journal->hosting_stopped(flow.wall_now(), why_stopped);
  } else {
    flow.journal->hosting_started(flow.wall_now(), flow.status.period_ms);
  }
}

// The tick's rows as the journal keeps them: those with a task id, and whether each passed.
std::vector<SeenTask> seen_tasks(const std::vector<TaskRow>& rows, const FilterReading& reading) {
  std::vector<SeenTask> seen;
  seen.reserve(rows.size());
  for (const TaskRow& row : rows) {
    Text task_id = trim(row.task_id);
    if (task_id.empty()) continue;
    seen.push_back({.task_id = std::move(task_id),
                    .price = row.price,
                    .reward = row.reward,
                    .passed = !reading.out_of_range && row_passes_filter(row, reading.filter)});
  }
  return seen;
}

// Hosting stops, by the worker or with a task taken: the timer stops, a tick in flight
// sends no further request, and the status keeps why.
void stop_hosting(TaskWorkflow& flow, HostingState why) {
  const bool was_running = hosting_runs(flow.status);
  flow.window.set_timer_period(0);
  flow.hosting_stopped = true;
  flow.status.period_ms = 0;
  flow.status.state = why;
  flow.status.filter_text.clear();
  flow.stall.stop();
  flow.digest.stop();
  flow.status.stalled = false;
  tell_hosting_change(flow, was_running,
                      why == HostingState::kStoppedTaken ? HostingStopReason::kTaskTaken : HostingStopReason::kWorker);
}

// Hosting was started and has not stopped: it runs, or waits for its hours.
bool hosting_armed(const TaskWorkflow& flow) {
  return !flow.hosting_stopped && (hosting_runs(flow.status) || flow.status.state == HostingState::kOutsideHours);
}

// Outside its hours hosting waits without requests: no stall, no digest, the timer armed
// for the hours' start. Hours that never begin are looked at again in an hour.
void wait_for_hours(TaskWorkflow& flow) {
  const std::time_t now = flow.wall_now();
  const std::time_t begins = next_hours_change(flow.hours, now).value_or(now + 3600);
  flow.status.state = HostingState::kOutsideHours;
  flow.status.resumes_at = begins;
  flow.status.stalled = false;
  flow.stall.stop();
  flow.digest.stop();
  flow.window.set_timer_period(std::max<long long>(1, static_cast<long long>(begins - now) * 1000));
}

// The hours have begun: hosting goes on by itself, the tick under way its first.
void resume_in_hours(TaskWorkflow& flow) {
  flow.status.state = flow.session_watch.lost() ? HostingState::kSessionLost : HostingState::kRunning;
  flow.status.resumes_at = 0;
  flow.stall.start(flow.now(), flow.polite.period());
  flow.digest.start(flow.now());
  tell_hosting_change(flow, false, HostingStopReason::kOutsideHours);
}

// A tick keeps to the hosting hours: true when it must send nothing, hosting waiting for them.
bool outside_hours(TaskWorkflow& flow) {
  if (!hosting_armed(flow)) return false;
  if (within_hours(flow.hours, flow.wall_now())) {
    if (flow.status.state == HostingState::kOutsideHours) resume_in_hours(flow);
    return false;
  }
  const bool was_running = hosting_runs(flow.status);
  wait_for_hours(flow);
  tell_hosting_change(flow, was_running, HostingStopReason::kOutsideHours);
  return true;
}

// The timer fired while a tick is still in flight: hosting may stand still.
void watch_for_stall(TaskWorkflow& flow) {
  std::optional<HostingNotice> stalled = flow.stall.check(flow.now());
  if (!stalled) return;
  flow.status.stalled = true;
  flow.window.show_status(flow.status);
  flow.window.report_hosting_notice(*stalled);
}

// Hosting started or stopped: a tick in flight shows the list when it ends; the status
// alone changes now.
void show_hosting_change(TaskWorkflow& flow) {
  if (flow.busy) {
    follow_session(flow);
    follow_pace(flow);
    flow.window.show_status(flow.status);
  } else {
    end_update(flow, {});
  }
}

}  // namespace

Async<> on_refresh_clicked(TaskWorkflow& flow) {
  if (!require_login(flow) || flow.busy) co_return;
  BusyScope busy(flow);
  std::vector<HostingNotice> notices;
  const Answer hall = co_await read_task_hall(flow);
  note_hall_result(flow, hall_failure(hall), notices);
  flow.status.hall_trouble = hall_trouble(hall);
  rows_prove_session(flow, notices);
  end_update(flow, notices);
}

void on_hosting_clicked(TaskWorkflow& flow) {
  TaskWindow& window = flow.window;
  if (!require_login(flow)) return;
  const FilterReading reading = read_hosting_filter(window);
  if (const std::optional<Text> refusal = refusal_at_start(window, reading)) {
    window.show_message(*refusal);
    return;
  }
  const long long period = timer_period_from_seconds(window.box_text(FilterBox::kPeriod));
  const bool was_running = hosting_runs(flow.status);
  flow.polite.start(std::chrono::milliseconds(period));
  // A wait the service asked for outlasts the click.
  const HostingClock::duration first_wait =
      period > 0 ? flow.polite.pace.next_wait(flow.now()) : HostingClock::duration::zero();
  window.set_timer_period(period > 0 ? timer_wait(first_wait) : period);
  for (const auto& [key, box] : kFilterSettingKeys) window.save_filter_setting(key, trim(window.box_text(box)));
  flow.hosting_stopped = period <= 0;
  flow.status.period_ms = period;
  // A period of 0 stops hosting, as 停止托管 would.
  flow.status.state = period > 0 ? HostingState::kRunning : HostingState::kStoppedByWorker;
  flow.status.login_regained_at = 0;
  flow.status.filter_text = period > 0 ? filter_text(reading.filter) : Text();
  flow.status.stalled = false;
  flow.status.woke_at = 0;
  if (period > 0) {
    flow.stall.start(flow.now(), first_wait);
    flow.digest.start(flow.now());
    if (!within_hours(flow.hours, flow.wall_now())) wait_for_hours(flow);
  } else {
    flow.stall.stop();
    flow.digest.stop();
  }
  tell_hosting_change(flow, was_running, period > 0 ? HostingStopReason::kOutsideHours : HostingStopReason::kNoPeriod);
  show_hosting_change(flow);
}

void on_stop_hosting_clicked(TaskWorkflow& flow) {
  stop_hosting(flow, HostingState::kStoppedByWorker);
  show_hosting_change(flow);
}

Async<> auto_grab_tick(TaskWorkflow& flow) {
  if (flow.busy) {
    watch_for_stall(flow);
    co_return;
  }
  if (outside_hours(flow)) {
    end_update(flow, {});
    co_return;
  }
  BusyScope busy(flow);
  flow.polite.begin_tick();
  const HostingClock::time_point started = flow.now();
  const std::time_t started_at = flow.wall_now();
  std::vector<TaskTry> tries;
  std::vector<HostingNotice> notices;
  const Answer hall = co_await fetch_task_hall(flow);
  std::vector<TaskRow> rows = task_rows_from_page(hall.page);
  const Text hall_error = hall_failure(hall);
  note_hall_result(flow, hall_error, notices);
  flow.status.hall_trouble = hall_trouble(hall);

  TaskWindow& window = flow.window;
  flow.polite.hall_answered(hall, rows.size(), flow.now(), flow.wall_now());
  const FilterReading reading = read_hosting_filter(window);
  // A bound that does not fit tries nothing: wrapped around, it would pass other tasks.
  const int count = reading.out_of_range ? 0 : static_cast<int>(rows.size());
  if (!flow.hosting_stopped) {
    flow.status.filter_text =
        reading.out_of_range ? out_of_range_at_tick(*reading.out_of_range) : filter_text(reading.filter);
  }
  // Workers race for the same task and the first check in wins: nothing the grab does not
  // need goes before it. The page goes to the clipboard once that check is on its way
  // (before a buyer page can take its place there), and the rows go to the list when the
  // tick has tried its tasks.
  bool hall_copied = false;
  std::optional<std::size_t> taken_row;
  int tried = 0;
  for (int row = 0; row < count && !flow.hosting_stopped && !flow.polite.tick_slowed(); ++row) {
    TaskRow& task = rows[static_cast<std::size_t>(row)];
    task.status = kNotMatching;
    if (row_passes_filter(task, reading.filter)) {
      const Text task_id = trim(task.task_id);
      if (std::optional<Text> resting = flow.polite.resting_status(task_id, flow.now(), flow.wall_now())) {
        task.status = std::move(*resting);
      } else {
        ++tried;
        Async<Text> grab = grab_task(flow, task_id);
        grab.start();
        if (!std::exchange(hall_copied, true)) window.set_clipboard_text(hall.page);
        Text status = co_await grab;
        if (flow.journal) {
          tries.push_back(task_try(flow.wall_now(),
                                   {.task_id = task_id, .price = task.price, .reward = task.reward, .passed = true},
                                   status));
        }
        task.status = flow.polite.grab_ended(task_id, std::move(status), flow.now(), flow.wall_now());
      }
    }
    if (find(task.status, kTaskTakenText) != -1) {
      taken_row = static_cast<std::size_t>(row);
      stop_hosting(flow, HostingState::kStoppedTaken);
      ++flow.status.tasks_taken;
      break;
    }
  }
  if (!hall_copied) window.set_clipboard_text(hall.page);
  append_task_rows(window, rows);
  if (taken_row) window.report_task_taken(taken_task(rows[*taken_row]));
  if (!flow.hosting_stopped && !flow.polite.tick_slowed()) {
    co_await watch_session(flow, hall_error.empty(), notices);
  }
  for (HostingNotice& notice : flow.polite.take_notices()) notices.push_back(std::move(notice));
  const HostingClock::duration next_wait = arm_next_tick(flow);

  HostingStatus& status = flow.status;
  ++status.ticks;
  status.last_tick_at = flow.wall_now();
  status.last_tick_ms = std::chrono::duration_cast<std::chrono::milliseconds>(flow.now() - started).count();
  status.rows_read = count;
  status.tasks_tried = tried;
  if (std::optional<HostingNotice> stall_over = flow.stall.tick_ended(flow.now(), next_wait)) {
    notices.push_back(*stall_over);
  }
  status.stalled = flow.stall.stalled();
  follow_session(flow);
  if (std::optional<HostingNotice> digest = flow.digest.tick_ended(flow.now(), tried, hall_error, status)) {
    notices.push_back(*digest);
  }
  if (flow.journal) {
    flow.journal->tick_ended({.started_at = started_at,
                              .duration_ms = status.last_tick_ms,
                              .rows_read = count,
                              .tried = tried,
                              .seen = seen_tasks(rows, reading),
                              .tries = std::move(tries)});
  }
  end_update(flow, notices);
}

void on_logged_in(TaskWorkflow& flow) {
  flow.session_watch.session_alive();
  std::vector<HostingNotice> notices;
  session_regained(flow, notices);
  if (!flow.busy) {
    end_update(flow, notices);
    return;
  }
  // The tick in flight shows the state when it ends; the worker is told now.
  for (const HostingNotice& notice : notices) flow.window.report_hosting_notice(notice);
}

bool on_system_woke(TaskWorkflow& flow, HostingClock::duration slept) {
  if (!hosting_armed(flow)) return false;
  flow.status.slept_seconds = std::chrono::duration_cast<std::chrono::seconds>(slept).count();
  flow.status.woke_at = flow.wall_now();
  if (!flow.busy) return true;  // the tick shows it
  flow.window.show_status(flow.status);
  return false;
}

bool on_hosting_hours_changed(TaskWorkflow& flow) {
  if (flow.busy || !hosting_armed(flow) || flow.status.state != HostingState::kOutsideHours) return false;
  if (within_hours(flow.hours, flow.wall_now())) return true;
  wait_for_hours(flow);
  flow.window.show_status(flow.status);
  return false;
}

}  // namespace qtf
