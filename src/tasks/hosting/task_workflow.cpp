#include "tasks/hosting/task_workflow.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "tasks/hall/hall_page.h"
#include "tasks/hall/hall_trouble.h"
#include "tasks/hall/task_columns.h"
#include "tasks/session/member_page.h"
#include "text/text_numbers.h"
#include "text/text_ops.h"

namespace qtf {
namespace {

constexpr const char* kNotMatching = "\xb2\xbb\xb7\xfb\xba\xcf\xcc\xf5\xbc\xfe";  // 不符合条件

constexpr double kMargin = 0.0000001;

// Price strictly between low and high, reward strictly above minimum.
bool row_passes_filter(const TaskRow& row, const HostingFilter& filter) {
  const double price = to_number(row.price);
  return price - filter.low > kMargin && price - filter.high < -kMargin &&
         to_number(row.reward) - filter.minimum > kMargin;
}

// The tick's rows as the journal keeps them: those with a task id, and whether each passed.
std::vector<SeenTask> seen_tasks(const std::vector<TaskRow>& rows, const HostingFilter& filter) {
  std::vector<SeenTask> seen;
  seen.reserve(rows.size());
  for (const TaskRow& row : rows) {
    Text task_id = trim(row.task_id);
    if (task_id.empty()) continue;
    seen.push_back({.task_id = std::move(task_id),
                    .price = row.price,
                    .reward = row.reward,
                    .passed = row_passes_filter(row, filter)});
  }
  return seen;
}

long long whole_milliseconds(HostingClock::duration duration) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

}  // namespace

// A tick or a refresh waits for its requests while the window goes on, so the timer or
// the worker can start another one meanwhile. Holding the flag keeps the second one out.
class TaskWorkflow::BusyScope {
 public:
  explicit BusyScope(TaskWorkflow& flow) : flow_(flow) { flow_.busy_ = true; }
  ~BusyScope() { flow_.busy_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  TaskWorkflow& flow_;
};

TaskWorkflow::TaskWorkflow(TaskWindow& window, ServiceSession& session, const Clocks& clocks,
                           HostingJournal* journal)
    : window_(window), session_(session), clocks_(clocks), journal_(journal) {}

HostingStatus TaskWorkflow::status() const {
  const HostingClock::time_point now = clocks_.now();
  const std::time_t wall_now = clocks_.wall_now();
  const bool runs = hosting_runs();
  // While hosting runs, the pace says whether it is slowed down; a refresh held by the
  // service's wait says so too.
  const bool slowed = (runs && polite_.slowed_down()) || !schedule_.may_request(now);
  const int slow_status = slowed ? polite_.slow_down_status() : 0;
  const HostingClock::time_point next_try = runs ? schedule_.next_tick_at() : schedule_.held_until();
  return {.state = state_,
          .period_ms = runs ? whole_milliseconds(schedule_.period_at(wall_now)) : 0,
          .filter_text = filter_text_,
          .edit_refused = edit_refused_ ? edit_refused_->message : Text(),
          .ticks = last_tick_.ticks,
          .last_tick_at = last_tick_.ended_at,
          .last_tick_ms = last_tick_.duration_ms,
          .rows_read = last_tick_.rows_read,
          .hall_read = last_tick_.hall_read,
          .tasks_tried = last_tick_.tasks_tried,
          .hall_error = outage_.failing_error(),
          .tasks_taken = tasks_taken_,
          .slowed_down = slowed,
          .slow_down_status = slow_status,
          .other_page_title = slowed && slow_status == 0 ? polite_.other_page_title() : Text(),
          .next_try_at = slowed ? wall_time_at(next_try, now, wall_now) : 0,
          .wait_ms = slowed && runs ? whole_milliseconds(schedule_.next_tick_at() - last_tick_.started) : 0,
          .hall_trouble = hall_trouble_,
          .login_regained_at = runs ? login_regained_at_ : 0,
          .stalled = runs && stall_.stalled(),
          .resumes_at = runs || !hosting_armed() ? 0 : resumes_at_,
          .slept_seconds = slept_seconds_,
          .woke_at = woke_at_,
          .sleep_unguarded = sleep_unguarded_,
          .release_pace = !release_pace_           ? ReleasePace::kOff
                          : planner_.rate().ready ? ReleasePace::kInForce
                                                  : ReleasePace::kLearning,
          .plan_hosted_days = planner_.rate().hosted_days,
          .plan_tasks_seen = planner_.rate().tasks_seen};
}

void TaskWorkflow::set_release_rate(const std::optional<ReleaseRate>& rate) {
  release_pace_ = rate.has_value();
  planner_.set_rate(rate.value_or(ReleaseRate{}));
  if (!release_pace_ || !rate->ready) {
    schedule_.set_plan(nullptr);
    return;
  }
  schedule_.set_plan([this](std::time_t at, HostingClock::duration period, const HostingHours& hours) {
    return planner_.period_at(at, period, hours);
  });
}

WeekPeriods TaskWorkflow::planned_periods(HostingClock::duration period) {
  if (release_pace_ && planner_.rate().ready) return planner_.periods(period, schedule_.hours());
  WeekPeriods even;
  even.fill(period);
  return even;
}

bool TaskWorkflow::answered(const Answer& answer) {
  return polite_.answered(answer, clocks_.now(), clocks_.wall_now());
}

// The buttons that work on the session need a login that holds; else the worker is told.
bool TaskWorkflow::require_login() {
  if (session_.login().logged_in()) return true;
  window_.ask_for_login();
  return false;
}

Async<Answer> TaskWorkflow::read_hall() {
  // The list on screen keeps its rows until the rows read replace them.
  window_.begin_rows();
  co_return co_await fetch_task_hall(session_);
}

void TaskWorkflow::show_rows(const Answer& hall, const std::vector<TaskRow>& rows) {
  if (!answer_is_hall(hall, rows.size(), polite_.hall_title())) {
    window_.keep_old_rows();
    return;
  }
  for (const TaskRow& row : rows) {
    window_.append_row(row.row_number);
    const int n = window_.row_count() - 1;
    window_.set_cell(n, kTaskIdColumn, row.task_id);
    window_.set_cell(n, kPriceColumn, row.price);
    window_.set_cell(n, kRewardColumn, row.reward);
    if (!row.status.empty()) window_.set_cell(n, kStatusColumn, row.status);
  }
}

// The hall request ended: the outage rule sees it, and the status bar its trouble.
Text TaskWorkflow::note_hall_result(const Answer& hall, std::vector<HostingNotice>& notices) {
  Text failure = hall_failure(hall);
  if (auto notice = outage_.hall_request_ended(failure, clocks_.now())) notices.push_back(*notice);
  hall_trouble_ = hall_trouble(hall);
  return failure;
}

// The watch found the session lost, or alive again: the session keeps it, the window shows it.
void TaskWorkflow::mark_session_lost(bool lost) {
  session_.set_lost(lost);
  window_.show_login(session_.login());
  if (hosting_runs()) state_ = lost ? HostingState::kSessionLost : HostingState::kRunning;
}

// Hosting that had lost its login has it again: the worker away from the desk is told
// once, and the status bar says since when.
void TaskWorkflow::session_regained(std::vector<HostingNotice>& notices) {
  if (state_ != HostingState::kSessionLost) return;
  notices.push_back({.kind = HostingNoticeKind::kSessionBack});
  login_regained_at_ = clocks_.wall_now();
  state_ = HostingState::kRunning;
}

// Rows in the hall prove the session: the login gate lets the worker on again.
void TaskWorkflow::rows_prove_session(std::vector<HostingNotice>& notices) {
  if (window_.row_count() == 0 || !session_watch_.lost()) return;
  session_watch_.session_alive();
  session_regained(notices);
  mark_session_lost(false);
}

// An empty hall from a service that answered asks the member page, at most once a minute:
// no account name there means the session is lost.
Async<> TaskWorkflow::watch_session(bool hall_answered, std::vector<HostingNotice>& notices) {
  if (window_.row_count() > 0) {
    rows_prove_session(notices);
    co_return;
  }
  if (!hall_answered || !session_watch_.member_check_due(clocks_.now())) co_return;
  const MemberAccount account = co_await member_account_name(session_);
  if (account.answer.service_failed()) co_return;  // an outage says nothing about the session
  const bool was_lost = session_watch_.lost();
  if (session_watch_.member_checked(!account.name.empty())) {
    mark_session_lost(true);
    notices.push_back({.kind = HostingNoticeKind::kSessionLost});
  } else if (was_lost && !session_watch_.lost()) {
    session_regained(notices);
    mark_session_lost(false);
  }
}

void TaskWorkflow::follow_schedule() {
  if (hosting_armed() && schedule_.running()) {
    window_.arm_timer(schedule_.next_tick_at());
  } else {
    window_.stop_timer();
  }
}

// The journal hears of hosting that starts or stops, not of a click that changes neither.
void TaskWorkflow::tell_hosting_change(bool was_running, HostingStopReason why_stopped) {
  if (!journal_ || was_running == hosting_runs()) return;
  if (was_running) {
    journal_->hosting_stopped(clocks_.wall_now(), why_stopped);
  } else {
    journal_->hosting_started(clocks_.wall_now(), whole_milliseconds(schedule_.period()));
  }
}

// Hosting stops, by the worker or with a task taken: no tick is due, a tick in flight
// sends no further request, and the state keeps why.
void TaskWorkflow::stop_hosting(HostingState why, HostingStopReason reason) {
  const bool was_running = hosting_runs();
  state_ = why;
  schedule_.stop();
  follow_schedule();
  filter_text_.clear();
  stall_.stop();
  digest_.stop();
  tell_hosting_change(was_running, reason);
}

// Outside its hours hosting waits without requests: no stall, no digest, the next tick at
// the hours' start.
void TaskWorkflow::wait_for_hours() {
  resumes_at_ = schedule_.wait_for_hours(clocks_.now(), clocks_.wall_now());
  state_ = HostingState::kOutsideHours;
  stall_.stop();
  digest_.stop();
  follow_schedule();
}

// The hours have begun: hosting goes on by itself, the tick under way its first.
void TaskWorkflow::resume_in_hours() {
  state_ = session_watch_.lost() ? HostingState::kSessionLost : HostingState::kRunning;
  resumes_at_ = 0;
  stall_.start(clocks_.now(), schedule_.period());
  digest_.start(clocks_.now());
  tell_hosting_change(false, HostingStopReason::kOutsideHours);
}

// A tick keeps to the hosting hours: true when it must send nothing, hosting waiting for them.
bool TaskWorkflow::outside_hours() {
  if (schedule_.within_hours(clocks_.wall_now())) {
    if (state_ == HostingState::kOutsideHours) resume_in_hours();
    return false;
  }
  const bool was_running = hosting_runs();
  wait_for_hours();
  tell_hosting_change(was_running, HostingStopReason::kOutsideHours);
  return true;
}

void TaskWorkflow::pause_for_the_day(const Text& answer, std::vector<HostingNotice>& notices) {
  const bool was_running = hosting_runs();
  state_ = HostingState::kAccountLimit;
  resumes_at_ = next_day_start(clocks_.wall_now());
  schedule_.wait_until(clocks_.now(), clocks_.wall_now(), resumes_at_);
  stall_.stop();
  digest_.stop();
  notices.push_back({.kind = HostingNoticeKind::kAccountLimit, .answer = answer});
  tell_hosting_change(was_running, HostingStopReason::kAccountLimit);
}

bool TaskWorkflow::paused_for_the_day() {
  if (state_ != HostingState::kAccountLimit) return false;
  if (clocks_.wall_now() < resumes_at_) {
    schedule_.wait_until(clocks_.now(), clocks_.wall_now(), resumes_at_);
    follow_schedule();
    return true;
  }
  resume_in_hours();
  return false;
}

// Hosting started or stopped: a tick in flight shows the list when it ends; the status
// alone changes now.
void TaskWorkflow::show_hosting_change() {
  if (busy_) {
    window_.show_status(status());
  } else {
    end_update({});
  }
}

// A refresh or tick ended: the list, the status and the notices reach the worker at once.
void TaskWorkflow::end_update(const std::vector<HostingNotice>& notices) { end_update(notices, status()); }

void TaskWorkflow::end_update(const std::vector<HostingNotice>& notices, const HostingStatus& shown) {
  window_.show_update(shown);
  for (const HostingNotice& notice : notices) window_.report_hosting_notice(notice);
}

Async<> TaskWorkflow::refresh_clicked() {
  if (!require_login() || busy_) co_return;
  // The service asked to wait: nothing goes out before that, a click neither.
  if (!schedule_.may_request(clocks_.now())) {
    window_.show_status(status());
    co_return;
  }
  BusyScope busy(*this);
  std::vector<HostingNotice> notices;
  const Answer hall = co_await read_hall();
  window_.set_clipboard_text(hall.page);
  show_rows(hall, task_rows_from_page(hall.page));
  note_hall_result(hall, notices);
  rows_prove_session(notices);
  end_update(notices);
}

void TaskWorkflow::hosting_clicked() {
  if (!require_login()) return;
  const HostingBoxes start = read_hosting_boxes(window_, BoxesReadFor::kStart);
  if (start.refusal) {
    window_.show_message(start.refusal->message);
    return;
  }
  edit_refused_.reset();
  window_.mark_refused_box(std::nullopt);
  for (const auto& [key, box] : kFilterSettingKeys) window_.save_filter_setting(key, trim(window_.box_text(box)));
  const bool was_running = hosting_runs();
  // 开始托管 ends a pause for the day at once: its first tick a period from now.
  if (state_ == HostingState::kAccountLimit) schedule_.stop();
  if (start.period <= HostingClock::duration::zero()) {
    // A period of 0 stops hosting, as 停止托管 would.
    state_ = HostingState::kStoppedByWorker;
    schedule_.stop();
    filter_text_.clear();
    stall_.stop();
    digest_.stop();
    follow_schedule();
    tell_hosting_change(was_running, HostingStopReason::kNoPeriod);
    show_hosting_change();
    return;
  }
  const HostingClock::time_point now = clocks_.now();
  polite_.hosting_started();
  if (!hosting_armed()) last_tick_ = {};  // a new run counts afresh
  filter_ = start.reading.filter;
  schedule_.start(start.period, now, clocks_.wall_now());
  state_ = session_watch_.lost() ? HostingState::kSessionLost : HostingState::kRunning;
  login_regained_at_ = 0;
  filter_text_ = filter_text(start.reading.filter);
  woke_at_ = 0;
  stall_.start(now, schedule_.next_tick_at() - now);
  digest_.start(now);
  if (!schedule_.within_hours(clocks_.wall_now())) {
    wait_for_hours();
  } else {
    follow_schedule();
  }
  tell_hosting_change(was_running, HostingStopReason::kOutsideHours);
  show_hosting_change();
}

void TaskWorkflow::stop_hosting_clicked() {
  stop_hosting(HostingState::kStoppedByWorker, HostingStopReason::kWorker);
  show_hosting_change();
}

void TaskWorkflow::boxes_edited() {
  if (!hosting_armed()) return;
  const HostingBoxes boxes = read_hosting_boxes(window_, BoxesReadFor::kEdit);
  edit_refused_ = boxes.refusal;
  window_.mark_refused_box(boxes.refusal);
  if (!boxes.refusal) {
    filter_ = boxes.reading.filter;
    filter_text_ = filter_text(filter_);
    schedule_.change_period(boxes.period);
    for (const auto& [key, box] : kFilterSettingKeys) window_.save_filter_setting(key, trim(window_.box_text(box)));
  }
  window_.show_status(status());
}

void TaskWorkflow::program_ending() {
  if (hosting_armed()) stop_hosting(HostingState::kStoppedByWorker, HostingStopReason::kProgramEnded);
}

Async<> TaskWorkflow::timer_fired() {
  const HostingClock::time_point now = clocks_.now();
  if (!hosting_armed()) co_return;
  if (busy_) {
    // A tick still in flight: hosting may stand still.
    if (std::optional<HostingNotice> stalled = stall_.check(now)) {
      window_.show_status(status());
      window_.report_hosting_notice(*stalled);
    }
    schedule_.tick_skipped(now, clocks_.wall_now());
    follow_schedule();
    co_return;
  }
  // Early, or a wait the service asked for came since the timer was armed.
  if (!schedule_.due(now)) {
    follow_schedule();
    co_return;
  }
  if (paused_for_the_day()) co_return;
  if (outside_hours()) {
    end_update({});
    co_return;
  }
  co_await run_tick();
}

Async<> TaskWorkflow::run_tick() {
  BusyScope busy(*this);
  const HostingClock::time_point started = clocks_.now();
  const std::time_t started_at = clocks_.wall_now();
  schedule_.tick_started(started, started_at);
  // Armed meanwhile, so that a tick that never ends is noticed.
  follow_schedule();
  polite_.begin_tick();
  std::vector<TaskTry> tries;
  std::vector<HostingNotice> notices;
  const Answer hall = co_await read_hall();
  std::vector<TaskRow> rows = task_rows_from_page(hall.page);
  const Text hall_error = note_hall_result(hall, notices);
  const bool hall_read = polite_.hall_answered(hall, rows.size(), clocks_.now(), clocks_.wall_now());
  const HostingFilter filter = filter_;
  const int count = static_cast<int>(rows.size());
  // Workers race for the same task and the first check in wins: nothing the grab does not
  // need goes before it. The page goes to the clipboard once that check is on its way
  // (before a buyer page can take its place there), and the rows go to the list when the
  // tick has tried its tasks.
  bool hall_copied = false;
  std::optional<TakenTask> taken;
  std::optional<Text> account_limit;
  int tried = 0;
  for (int row = 0; row < count && hosting_armed() && !polite_.tick_slowed(); ++row) {
    TaskRow& task = rows[static_cast<std::size_t>(row)];
    task.status = kNotMatching;
    if (!row_passes_filter(task, filter)) continue;
    const Text task_id = trim(task.task_id);
    if (std::optional<Text> resting = polite_.resting_status(task_id, clocks_.now(), clocks_.wall_now())) {
      task.status = std::move(*resting);
      continue;
    }
    ++tried;
    Async<GrabOutcome> grab = grab_task(session_, *this, task_id, early_buyer_page_);
    grab.start();
    if (!std::exchange(hall_copied, true)) window_.set_clipboard_text(hall.page);
    const GrabOutcome outcome = co_await grab;
    if (journal_) {
      tries.push_back(task_try(clocks_.wall_now(),
                               {.task_id = task_id, .price = task.price, .reward = task.reward, .passed = true},
                               outcome));
    }
    task.status = polite_.grab_ended(task_id, outcome, clocks_.now(), clocks_.wall_now());
    if (outcome.taken()) {
      taken = TakenTask{.task_id = task_id, .price = task.price, .reward = task.reward, .buyer_label = outcome.buyer_label};
      stop_hosting(HostingState::kStoppedTaken, HostingStopReason::kTaskTaken);
      ++tasks_taken_;
      break;
    }
    // The account's refusal holds for every task: asking the others only repeats it.
    if (outcome.result == GrabResult::kAccountLimit) {
      account_limit = outcome.row_text;
      break;
    }
  }
  if (!hall_copied) window_.set_clipboard_text(hall.page);
  show_rows(hall, rows);
  if (taken) window_.report_task_taken(*taken);
  if (hosting_armed() && !polite_.tick_slowed()) co_await watch_session(hall_error.empty(), notices);
  for (HostingNotice& notice : polite_.take_notices()) notices.push_back(std::move(notice));

  const HostingClock::time_point ended = clocks_.now();
  schedule_.tick_ended(ended, clocks_.wall_now());
  if (account_limit && hosting_runs()) pause_for_the_day(*account_limit, notices);
  follow_schedule();
  ++ticks_run_;
  last_tick_ = {.ticks = last_tick_.ticks + 1,
                .started = started,
                .ended_at = clocks_.wall_now(),
                .duration_ms = whole_milliseconds(ended - started),
                .rows_read = count,
                .hall_read = hall_read,
                .tasks_tried = tried};
  if (std::optional<HostingNotice> stall_over = stall_.tick_ended(ended, schedule_.next_tick_at() - ended)) {
    notices.push_back(*stall_over);
  }
  // Nothing changes the status from here on: the digest and the window read it once.
  const HostingStatus shown = status();
  if (std::optional<HostingNotice> digest = digest_.tick_ended(ended, tried, hall_error, shown)) {
    notices.push_back(*digest);
  }
  if (journal_) {
    journal_->tick_ended({.started_at = started_at,
                          .duration_ms = last_tick_.duration_ms,
                          .rows_read = count,
                          .tried = tried,
                          .seen = seen_tasks(rows, filter),
                          .tries = std::move(tries)});
  }
  end_update(notices, shown);
}

void TaskWorkflow::logged_in() {
  session_watch_.session_alive();
  std::vector<HostingNotice> notices;
  session_regained(notices);
  if (!busy_) {
    end_update(notices);
    return;
  }
  // The tick in flight shows the state when it ends; the worker is told now.
  for (const HostingNotice& notice : notices) window_.report_hosting_notice(notice);
}

void TaskWorkflow::system_woke(HostingClock::duration slept) {
  if (!hosting_armed()) return;
  slept_seconds_ = std::chrono::duration_cast<std::chrono::seconds>(slept).count();
  woke_at_ = clocks_.wall_now();
  // Not inside a tick in flight: it shows the wake-up when it ends.
  if (!busy_) {
    schedule_.tick_soon(clocks_.now());
    follow_schedule();
  }
  window_.show_status(status());
}

void TaskWorkflow::set_hours(const HostingHours& hours) {
  schedule_.set_hours(hours);
  if (busy_ || state_ != HostingState::kOutsideHours) return;
  if (schedule_.within_hours(clocks_.wall_now())) {
    schedule_.tick_soon(clocks_.now());
    follow_schedule();
  } else {
    wait_for_hours();
  }
  window_.show_status(status());
}

void TaskWorkflow::set_sleep_unguarded() {
  sleep_unguarded_ = true;
  window_.show_status(status());
}

}  // namespace qtf
