/*
 * Writes batches of hosting events into the history database, one transaction per batch. The write
 * overloads handle runs and ticks in the order given, and a tick passes its tasks on to mark and
 * write_try. Memory of the current day's flags and try rows spares the database repeated writes,
 * and repeats of a try are gathered until write_pending at the end of the batch. When a batch
 * fails, that memory is dropped and the open run is put back, so memory never claims rows that
 * were rolled back.
 */
#include "history/history_recorder.h"

#include <algorithm>

#include "history/local_day.h"
#include "text/code_page.h"
#include "text/text_numbers.h"

namespace qtf {
namespace {

// Rolls back unless committed: a batch is written whole or not at all.
class Transaction {
 public:
  // IMMEDIATE takes the write lock at the start, so a rival writer is met here and not halfway
  // through the batch.
  explicit Transaction(const SqliteConnection& db) : db_(db) { db_.execute("BEGIN IMMEDIATE"); }
  ~Transaction() {
    // Calls SQLite directly and ignores the result, because a destructor that runs during
    // unwinding must not throw. A COMMIT that throws also ends here, as committed_ is still false.
    if (!committed_) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit() {
    db_.execute("COMMIT");
    committed_ = true;
  }

 private:
  const SqliteConnection& db_;
  bool committed_ = false;
};

// The history keeps UTF-8. Task ids and amounts are ASCII, and a tick carries dozens:
// those need no converter.
std::string utf8_of(const Text& gbk) {
  for (const char c : gbk) {
    // ASCII bytes are the same in GBK and UTF-8, and any other GBK character starts with a byte of
    // 0x80 or more. Without the cast, such a byte would be negative where char is signed.
    if (static_cast<unsigned char>(c) >= 0x80) return gbk_to_utf8(gbk);
  }
  return gbk;
}

std::int64_t wide(std::time_t at) { return static_cast<std::int64_t>(at); }

// In whole seconds, as the stop that may follow it is told.
std::time_t tick_end(const TickRecord& tick) {
  // A tick begun at 100 that took 2500 ms ends at 102.
  return tick.started_at + static_cast<std::time_t>(tick.duration_ms / 1000);
}

}  // namespace

// The upsert takes the maximum of old and new, so a flag once set for a task's day is not cleared
// when memory was lost and a weaker mark is written again.
HistoryRecorder::HistoryRecorder(const SqliteConnection& db)
    : db_(db),
      insert_task_(db, "INSERT OR IGNORE INTO tasks(task_id, first_seen_at, price, reward) VALUES(?, ?, ?, ?)"),
      upsert_day_task_(db,
                       "INSERT INTO day_tasks(day, task_id, passed, tried, lost, taken, reward) "
                       "VALUES(?, ?, ?, ?, ?, ?, ?) ON CONFLICT(day, task_id) DO UPDATE SET "
                       "passed = max(passed, excluded.passed), tried = max(tried, excluded.tried), "
                       "lost = max(lost, excluded.lost), taken = max(taken, excluded.taken), "
                       "reward = max(reward, excluded.reward)"),
      insert_try_(db,
                  "INSERT INTO tries(task_id, first_at, last_at, times, outcome, detail, price, reward) "
                  "VALUES(?, ?, ?, 1, ?, ?, ?, ?)"),
      fold_try_(db, "UPDATE tries SET last_at = ?, times = times + ? WHERE id = ?"),
      insert_tick_(db, "INSERT INTO ticks(at, duration_ms, rows_read, tried) VALUES(?, ?, ?, ?)"),
      insert_run_(db, "INSERT INTO hosting_runs(started_at, ended_at, period_ms) VALUES(?, ?, ?)"),
      end_run_(db, "UPDATE hosting_runs SET ended_at = max(ended_at, ?), stop_reason = ? WHERE id = ?"),
      extend_run_(db, "UPDATE hosting_runs SET ended_at = max(ended_at, ?) WHERE id = ?") {}

void HistoryRecorder::tidy(std::time_t now) {
  try {
    Transaction transaction(db_);
    tidy_within(now);
    transaction.commit();
  } catch (...) {
    forget();
    throw;
  }
}

// Must run inside a transaction of the caller: ticks are summed into hours and then deleted, and a
// stop between the two would count them twice the next time.
void HistoryRecorder::tidy_within(std::time_t now) {
  const std::int64_t kept_from = wide(local_day_start_before(now, kHistoryDays));
  // Days are stored as YYYY-MM-DD, so comparing them as text orders them by date.
  SqliteStatement(db_, "DELETE FROM day_tasks WHERE day < ?").bind(1, local_day(kept_from)).run();
  for (const char* sql : {"DELETE FROM tasks WHERE first_seen_at < ?", "DELETE FROM tries WHERE last_at < ?",
                          "DELETE FROM ticks WHERE at < ?", "DELETE FROM tick_hours WHERE hour_at < ?",
                          "DELETE FROM hosting_runs WHERE ended_at < ?"}) {
    SqliteStatement(db_, sql).bind(1, kept_from).run();
  }
  const std::int64_t raw_from = wide(local_day_start_before(now, kRawTickDays));
  // A tick at 7300 falls in the hour 7200. Where the local offset is not in whole hours, such an
  // hour can straddle local midnight and be folded in two parts, so a conflict adds to the row
  // instead of replacing it. The delete below uses the same bound, so what is deleted is what was
  // summed.
  SqliteStatement(db_,
                  "INSERT INTO tick_hours(hour_at, ticks, total_ms, longest_ms, rows_read, tried) "
                  "SELECT at - at % 3600, count(*), sum(duration_ms), max(duration_ms), sum(rows_read), sum(tried) "
                  "FROM ticks WHERE at < ? GROUP BY 1 ON CONFLICT(hour_at) DO UPDATE SET "
                  "ticks = ticks + excluded.ticks, total_ms = total_ms + excluded.total_ms, "
                  "longest_ms = max(longest_ms, excluded.longest_ms), rows_read = rows_read + excluded.rows_read, "
                  "tried = tried + excluded.tried")
      .bind(1, raw_from)
      .run();
  SqliteStatement(db_, "DELETE FROM ticks WHERE at < ?").bind(1, raw_from).run();
  // A run without a reason that is not the open one was left by a program that ended without
  // telling its stop; its ended_at stays as last extended. Row ids given by SQLite here start at
  // 1, so -1 excludes no run.
  SqliteStatement(db_, "UPDATE hosting_runs SET stop_reason = ? WHERE stop_reason IS NULL AND id IS NOT ?")
      .bind(1, std::string_view(stop_reason_word(HostingStopReason::kProgramEnded)))
      .bind(2, open_run_.value_or(-1))
      .run();
}

void HistoryRecorder::record(const std::vector<HistoryEvent>& events) {
  // A start in a batch that fails leaves open_run_ with the id of a row that was rolled back,
  // hence the copies to restore.
  const std::optional<std::int64_t> run_before = open_run_;
  const std::time_t run_last_tick_before = open_run_last_tick_;
  try {
    Transaction transaction(db_);
    for (const HistoryEvent& event : events) std::visit([this](const auto& e) { write(e); }, event);
    // Has to come before the commit, so that the gathered repeats and the end of the run stand or
    // fall with the batch.
    write_pending();
    transaction.commit();
  } catch (...) {
    forget();
    open_run_ = run_before;
    open_run_last_tick_ = run_last_tick_before;
    throw;
  }
}

void HistoryRecorder::write(const HostingStarted& started) {
  if (open_run_) return;  // already hosting: a new period is the same run
  // The run starts with its end equal to its start; ticks and the stop move the end on.
  insert_run_.bind(1, wide(started.at)).bind(2, wide(started.at)).bind(3, static_cast<std::int64_t>(started.period_ms));
  insert_run_.run();
  open_run_ = sqlite3_last_insert_rowid(db_.get());
  open_run_last_tick_ = 0;
}

void HistoryRecorder::write(const HostingStopped& stopped) {
  if (!open_run_) return;
  // The last tick may end after the stop was told: a stop at 101 and a tick that ended at 102 give
  // 102. write_pending cannot make up for it, since the run is no longer open by then.
  end_run_.bind(1, wide(std::max(stopped.at, open_run_last_tick_)))
      .bind(2, std::string_view(stop_reason_word(stopped.why)))
      .bind(3, *open_run_);
  end_run_.run();
  open_run_.reset();
  open_run_last_tick_ = 0;
}

void HistoryRecorder::write(const TickRecord& tick) {
  const std::string day = local_day(tick.started_at);
  if (day != current_day_) {
    // The first tick after a start or a failed batch has no day before it and tidies nothing.
    if (!current_day_.empty()) tidy_within(tick.started_at);
    current_day_ = day;
    day_flags_.clear();
    // pending_folds_ is left alone: it is keyed by row id, and its counts are still to be written
    // at the end of the batch.
    try_rows_.clear();
  }
  insert_tick_.bind(1, wide(tick.started_at))
      .bind(2, static_cast<std::int64_t>(tick.duration_ms))
      .bind(3, static_cast<std::int64_t>(tick.rows_read))
      .bind(4, static_cast<std::int64_t>(tick.tried));
  insert_tick_.run();
  for (const SeenTask& task : tick.seen) {
    mark(day, task.task_id, {.passed = task.passed}, tick.started_at, task.price, task.reward);
  }
  for (const TaskTry& attempt : tick.tries) write_try(attempt);
  if (open_run_) open_run_last_tick_ = std::max(open_run_last_tick_, tick_end(tick));
}

void HistoryRecorder::write_try(const TaskTry& attempt) {
  // The day is that of the try, not of its tick: a tick begun at 23:59:59 can hold a try that
  // belongs to the next day.
  const std::string day = local_day(attempt.at);
  const bool taken = attempt.outcome == TryOutcome::kTaken;
  mark(day, attempt.task_id,
       {.passed = true,
        .tried = true,
        .lost = attempt.outcome == TryOutcome::kLostToOther,
        .taken = taken,
        .reward = taken ? to_number(attempt.reward) : 0},
       attempt.at, attempt.price, attempt.reward);

  const std::string task_id = utf8_of(attempt.task_id);
  const std::string detail = utf8_of(attempt.detail);
  const std::string_view outcome = outcome_word(attempt.outcome);
  std::string key = day;
  for (const std::string_view part : {std::string_view(task_id), outcome, std::string_view(detail)}) {
    key += '\t';
    key += part;
  }
  // An alike try, with the same day, task, outcome and detail, adds to the row already there.
  // Three of them in one batch insert a row with times 1 and gather a fold of 2, which
  // write_pending adds to make 3.
  if (auto alike = try_rows_.find(key); alike != try_rows_.end()) {
    Fold& fold = pending_folds_[alike->second];
    fold.last_at = std::max(fold.last_at, attempt.at);
    ++fold.times;
    return;
  }
  insert_try_.bind(1, task_id)
      .bind(2, wide(attempt.at))
      .bind(3, wide(attempt.at))
      .bind(4, outcome)
      .bind(5, detail)
      .bind(6, utf8_of(attempt.price))
      .bind(7, utf8_of(attempt.reward));
  insert_try_.run();
  // The id is read right after the insert, before another insert on this connection can replace
  // it.
  try_rows_.emplace(std::move(key), sqlite3_last_insert_rowid(db_.get()));
}

void HistoryRecorder::mark(const std::string& day, const Text& task_id, const DayFlags& flags, std::time_t seen_at,
                           const Text& price, const Text& reward) {
  const std::string id = utf8_of(task_id);
  std::string key = day;
  key += '\t';
  key += id;
  auto [known, first_today] = day_flags_.try_emplace(std::move(key));
  DayFlags& held = known->second;
  const DayFlags joined{.passed = held.passed || flags.passed,
                        .tried = held.tried || flags.tried,
                        .lost = held.lost || flags.lost,
                        .taken = held.taken || flags.taken,
                        .reward = std::max(held.reward, flags.reward)};
  // A task listed in tick after tick is written once for the day, then again when a flag turns
  // true or the reward grows, as when it is first seen and later lost.
  const bool news = first_today || joined.passed != held.passed || joined.tried != held.tried ||
                    joined.lost != held.lost || joined.taken != held.taken || joined.reward != held.reward;
  if (!news) return;
  if (first_today) {
    // The insert ignores a task already known, so the time, price and reward of its first sighting
    // stay.
    insert_task_.bind(1, id).bind(2, wide(seen_at)).bind(3, utf8_of(price)).bind(4, utf8_of(reward));
    insert_task_.run();
  }
  upsert_day_task_.bind(1, day)
      .bind(2, id)
      .bind(3, std::int64_t{joined.passed})
      .bind(4, std::int64_t{joined.tried})
      .bind(5, std::int64_t{joined.lost})
      .bind(6, std::int64_t{joined.taken})
      .bind(7, joined.reward);
  upsert_day_task_.run();
  held = joined;
}

void HistoryRecorder::write_pending() {
  for (const auto& [row, fold] : pending_folds_) {
    fold_try_.bind(1, wide(fold.last_at)).bind(2, fold.times).bind(3, row);
    fold_try_.run();
  }
  pending_folds_.clear();
  // Moving the end along with each batch keeps a run that never gets its stop at the last tick
  // recorded. Zero means that no tick has ended in this run yet.
  if (open_run_ && open_run_last_tick_ > 0) {
    extend_run_.bind(1, wide(open_run_last_tick_)).bind(2, *open_run_);
    extend_run_.run();
  }
}

// A batch that failed took its rows with it: what memory says is written may not be.
void HistoryRecorder::forget() {
  // The open run is not touched here; record restores it after this call.
  day_flags_.clear();
  try_rows_.clear();
  pending_folds_.clear();
  current_day_.clear();
}

}  // namespace qtf
