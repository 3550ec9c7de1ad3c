#include "tasks/task_workflow.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "tasks/grab_task.h"
#include "tasks/hosting_filter.h"
#include "tasks/member_page.h"
#include "tasks/task_columns.h"
#include "tasks/task_hall.h"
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

// Price strictly between low and high, reward strictly above minimum; the first
// failing test decides.
bool row_passes_filter(const TaskWindow& window, int row, const HostingFilter& filter) {
  return to_number(window.cell(row, kPriceColumn)) - filter.low > kMargin &&
         to_number(window.cell(row, kPriceColumn)) - filter.high < -kMargin &&
         to_number(window.cell(row, kRewardColumn)) - filter.minimum > kMargin;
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
// did not set is left to whoever set it.
void arm_next_tick(TaskWorkflow& flow) {
  if (flow.hosting_stopped || flow.polite.period() <= HostingClock::duration::zero()) return;
  flow.window.set_timer_period(timer_wait(flow.polite.pace.next_wait(flow.now())));
}

TakenTask taken_task(const TaskWindow& window, int row, const Text& status) {
  const std::size_t marker = status.find(kTaskTakenStatusPrefix);
  return {.task_id = trim(window.cell(row, kTaskIdColumn)),
          .price = window.cell(row, kPriceColumn),
          .reward = window.cell(row, kRewardColumn),
          .buyer_label = marker == Text::npos ? Text() : status.substr(marker + kTaskTakenStatusPrefix.size())};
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

// Rows in the hall prove the session: the login gate lets the worker on again.
void rows_prove_session(TaskWorkflow& flow) {
  if (flow.window.row_count() == 0 || !flow.session_watch.lost()) return;
  flow.session_watch.session_alive();
  mark_session_lost(flow, false);
}

// An empty hall from a service that answered asks the member page, at most once a minute:
// no account name there means the session is lost.
Async<> watch_session(TaskWorkflow& flow, bool hall_answered, std::vector<HostingNotice>& notices) {
  if (flow.window.row_count() > 0) {
    rows_prove_session(flow);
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
  }
}

// While hosting runs, the session decides how it is shown; stopped, the status keeps why.
void follow_session(TaskWorkflow& flow) {
  HostingStatus& status = flow.status;
  if (status.state == HostingState::kRunning || status.state == HostingState::kSessionLost) {
    status.state = flow.session_watch.lost() ? HostingState::kSessionLost : HostingState::kRunning;
  }
}

// While hosting runs, the status bar tells of a slow-down; stopped, of none.
void follow_pace(TaskWorkflow& flow) {
  HostingStatus& status = flow.status;
  if (status.state == HostingState::kRunning || status.state == HostingState::kSessionLost) {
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

bool hosting_runs(const HostingStatus& status) {
  return status.state == HostingState::kRunning || status.state == HostingState::kSessionLost;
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
std::vector<SeenTask> seen_tasks(const TaskWindow& window, const FilterReading& reading) {
  std::vector<SeenTask> seen;
  seen.reserve(static_cast<std::size_t>(window.row_count()));
  for (int row = 0; row < window.row_count(); ++row) {
    Text task_id = trim(window.cell(row, kTaskIdColumn));
    if (task_id.empty()) continue;
    seen.push_back({.task_id = std::move(task_id),
                    .price = window.cell(row, kPriceColumn),
                    .reward = window.cell(row, kRewardColumn),
                    .passed = !reading.out_of_range && row_passes_filter(window, row, reading.filter)});
  }
  return seen;
}

SeenTask seen_task(const TaskWindow& window, int row, Text task_id) {
  return {.task_id = std::move(task_id), .price = window.cell(row, kPriceColumn),
          .reward = window.cell(row, kRewardColumn), .passed = true};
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
  tell_hosting_change(flow, was_running,
                      why == HostingState::kStoppedTaken ? HostingStopReason::kTaskTaken : HostingStopReason::kWorker);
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
  note_hall_result(flow, co_await refresh_task_list(flow), notices);
  rows_prove_session(flow);
  end_update(flow, notices);
}

void on_hosting_clicked(TaskWorkflow& flow) {
  TaskWindow& window = flow.window;
  if (!require_login(flow)) return;
  const FilterReading reading = read_hosting_filter(window);
  if (reading.out_of_range) {
    window.show_message(out_of_range_at_start(*reading.out_of_range));
    return;
  }
  const long long period = timer_period_from_seconds(window.box_text(FilterBox::kPeriod));
  flow.polite.start(std::chrono::milliseconds(period));
  // A wait the service asked for outlasts the click.
  window.set_timer_period(period > 0 ? timer_wait(flow.polite.pace.next_wait(flow.now())) : period);
  for (const auto& [key, box] : kFilterSettingKeys) window.save_filter_setting(key, trim(window.box_text(box)));
  const bool was_running = hosting_runs(flow.status);
  flow.hosting_stopped = period <= 0;
  flow.status.period_ms = period;
  flow.status.state = period > 0 ? HostingState::kRunning : HostingState::kOff;
  flow.status.filter_text = period > 0 ? filter_text(reading.filter) : Text();
  tell_hosting_change(flow, was_running, HostingStopReason::kNoPeriod);
  show_hosting_change(flow);
}

void on_stop_hosting_clicked(TaskWorkflow& flow) {
  stop_hosting(flow, HostingState::kStoppedByWorker);
  show_hosting_change(flow);
}

Async<> auto_grab_tick(TaskWorkflow& flow) {
  if (flow.busy) co_return;
  BusyScope busy(flow);
  flow.polite.begin_tick();
  const HostingClock::time_point started = flow.now();
  const std::time_t started_at = flow.wall_now();
  std::vector<TaskTry> tries;
  std::vector<HostingNotice> notices;
  const Answer hall = co_await read_task_hall(flow);
  const Text hall_error = hall_failure(hall);
  note_hall_result(flow, hall_error, notices);

  TaskWindow& window = flow.window;
  flow.polite.hall_answered(hall, static_cast<std::size_t>(window.row_count()), flow.now(), flow.wall_now());
  const FilterReading reading = read_hosting_filter(window);
  // A bound that does not fit tries nothing: wrapped around, it would pass other tasks.
  const int count = reading.out_of_range ? 0 : window.row_count();
  if (!flow.hosting_stopped) {
    flow.status.filter_text =
        reading.out_of_range ? out_of_range_at_tick(*reading.out_of_range) : filter_text(reading.filter);
  }
  int tried = 0;
  for (int row = 0; row < count && !flow.hosting_stopped && !flow.polite.tick_slowed(); ++row) {
    // Not a conditional expression: GCC 12 mishandles a co_await inside one.
    Text status = kNotMatching;
    if (row_passes_filter(window, row, reading.filter)) {
      const Text task_id = trim(window.cell(row, kTaskIdColumn));
      if (std::optional<Text> resting = flow.polite.resting_status(task_id, flow.now(), flow.wall_now())) {
        status = std::move(*resting);
      } else {
        ++tried;
        status = co_await grab_task(flow, task_id);
        if (flow.journal) tries.push_back(task_try(flow.wall_now(), seen_task(window, row, task_id), status));
        status = flow.polite.grab_ended(task_id, std::move(status), flow.now(), flow.wall_now());
      }
    }
    window.set_cell(row, kStatusColumn, status);
    if (find(status, kTaskTakenText) != -1) {
      stop_hosting(flow, HostingState::kStoppedTaken);
      ++flow.status.tasks_taken;
      window.report_task_taken(taken_task(window, row, status));
      break;
    }
  }
  if (!flow.hosting_stopped && !flow.polite.tick_slowed()) {
    co_await watch_session(flow, hall_error.empty(), notices);
  }
  for (HostingNotice& notice : flow.polite.take_notices()) notices.push_back(std::move(notice));
  arm_next_tick(flow);

  HostingStatus& status = flow.status;
  ++status.ticks;
  status.last_tick_at = flow.wall_now();
  status.last_tick_ms = std::chrono::duration_cast<std::chrono::milliseconds>(flow.now() - started).count();
  status.rows_read = count;
  status.tasks_tried = tried;
  if (flow.journal) {
    flow.journal->tick_ended({.started_at = started_at,
                              .duration_ms = status.last_tick_ms,
                              .rows_read = count,
                              .tried = tried,
                              .seen = seen_tasks(window, reading),
                              .tries = std::move(tries)});
  }
  end_update(flow, notices);
}

void on_logged_in(TaskWorkflow& flow) {
  flow.session_watch.session_alive();
  if (!flow.busy) end_update(flow, {});
}

}  // namespace qtf
