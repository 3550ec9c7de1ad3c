// The history read back, beside the writer (the write-ahead log lets both go on): the
// counts per local day, the hours at which new tasks were first seen, and the tries.
// Seen, passed, tried, lost and taken count distinct task ids of a day; reward sums the
// rewards of the tasks taken that day; hosting time is the part of each run within it.
//
//   HistoryReader history(path);
//   for (const HistoryDay& day : history.days("2026-12-01", "2026-12-16")) ...
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "history/sqlite_connection.h"
#include "tasks/pace/release_rate.h"

namespace qtf {

// How far back 按时段调速 looks: eight weeks.
inline constexpr int kReleaseHistoryDays = 56;

struct HistoryDay {
  std::string date;  // "YYYY-MM-DD", local
  int seen = 0, passed = 0, tried = 0, lost = 0, taken = 0;
  double reward = 0;
  std::int64_t hosting_seconds = 0;

  bool operator==(const HistoryDay&) const = default;
};

// A row of the tries: a try, or a run of tries of one task on one day that ended alike.
struct HistoryTry {
  std::time_t first_at = 0, last_at = 0;
  std::int64_t times = 0;
  std::string task_id, price, reward;  // UTF-8
  std::string outcome;                 // outcome_word's
  std::string detail;                  // the check's text of a refusal, the buyer of a task taken

  bool operator==(const HistoryTry&) const = default;
};

class HistoryReader {
 public:
  // Opens read-only; no file is an empty history. Throws SqliteError for a file that is
  // not a readable history.
  explicit HistoryReader(const std::string& path);

  // The local days from first to last ("YYYY-MM-DD", both included) with any task or any
  // hosting time, oldest first.
  std::vector<HistoryDay> days(const std::string& first, const std::string& last) const;
  // Every day with any activity.
  std::vector<HistoryDay> all_days() const;
  // New tasks first seen in [from, to), by local hour of the day.
  std::array<int, 24> first_seen_hours(std::time_t from, std::time_t to) const;
  // Every try row, oldest first.
  void for_each_try(const std::function<void(const HistoryTry&)>& visit) const;
  // What 按时段调速 learns from: over the kReleaseHistoryDays local days before now's, the
  // new tasks first seen and the time hosting ran in each hour of the week (local time), and
  // the days with an hour of hosting at least.
  ReleaseHistory release_history(std::time_t now) const;

 private:
  SqliteConnection db_;
};

// The days from first to last, one per local calendar day, with zeros where the history
// has none: what a chart of those days shows.
std::vector<HistoryDay> calendar_days(const std::vector<HistoryDay>& active, std::time_t first, std::time_t last);
// The sum of the days given, dated as the first of them.
HistoryDay total_of(const std::vector<HistoryDay>& days);

}  // namespace qtf
