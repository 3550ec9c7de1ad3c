// Writes what hosting did into the history's tables, one transaction per batch of events:
// each task id a day saw (with whether it passed the filter, was tried, lost to another,
// taken), each task the first time it was seen, each try (tries of a task that ended alike
// on one day share a row, whatever came between them), each tick, and each hosting run
// with why it ended. Raw ticks older than a couple of days are folded into hourly rows,
// and everything older than the history's length is dropped.
//
//   HistoryRecorder recorder(db);
//   recorder.tidy(std::time(nullptr));
//   recorder.record({HostingStarted{.at = now, .period_ms = 1000}, tick});
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "history/history_events.h"
#include "history/sqlite_connection.h"

namespace qtf {

// Days of history kept.
inline constexpr int kHistoryDays = 180;
// Days of raw ticks kept before they are folded into hours.
inline constexpr int kRawTickDays = 2;

class HistoryRecorder {
 public:
  explicit HistoryRecorder(const SqliteConnection& db);

  // Drops what is older than kHistoryDays before now's day, folds raw ticks older than
  // kRawTickDays into hours, and ends the runs a program left open without saying, at their
  // last tick. In a transaction of its own.
  void tidy(std::time_t now);
  // Writes the events in one transaction: all of them or, when it throws, none.
  void record(const std::vector<HistoryEvent>& events);

 private:
  struct DayFlags {
    bool passed = false, tried = false, lost = false, taken = false;
    double reward = 0;
  };
  struct Fold {
    std::time_t last_at = 0;
    std::int64_t times = 0;
  };

  void tidy_within(std::time_t now);
  void write(const HostingStarted& started);
  void write(const HostingStopped& stopped);
  void write(const TickRecord& tick);
  void write_try(const TaskTry& attempt);
  // The task's row of the day gets flags, when they add to what it holds.
  void mark(const std::string& day, const Text& task_id, const DayFlags& flags, std::time_t seen_at,
            const Text& price, const Text& reward);
  void write_pending();
  void forget();

  const SqliteConnection& db_;
  SqliteStatement insert_task_, upsert_day_task_, insert_try_, fold_try_, insert_tick_, insert_run_, end_run_,
      extend_run_;
  std::optional<std::int64_t> open_run_;
  std::time_t open_run_last_tick_ = 0;
  std::string current_day_;
  // What this day's rows hold, by day and task id: only news is written.
  std::unordered_map<std::string, DayFlags> day_flags_;
  // The row of each day's tries that ended alike, by day, task id, outcome and detail.
  std::unordered_map<std::string, std::int64_t> try_rows_;
  std::unordered_map<std::int64_t, Fold> pending_folds_;  // by try row, written at the commit
};

}  // namespace qtf
