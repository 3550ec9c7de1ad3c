/*
 * Reads the history's tables through one read-only connection and shapes them for tables and
 * charts. Counts per day come grouped from SQL, while hosting time is cut at local midnights here,
 * and days() merges the two by date. A missing file leaves the connection empty, and each query
 * then returns an empty or zero result. calendar_days and total_of work on days already read and
 * touch no database.
 */
#include "history/history_reader.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "history/history_file.h"
#include "history/local_day.h"

namespace qtf {
namespace {

// The seconds of [start, end) on each local day, added into hosting.
void add_hosting_time(std::time_t start, std::time_t end, std::map<std::string, std::int64_t>& hosting) {
  // A run from 23:50 to 00:20 gives 600 seconds to the first day and 1200 to the next. A run whose
  // end is not after its start adds nothing.
  while (start < end) {
    const std::time_t day_end = std::min(end, next_local_day_start(start));
    hosting[local_day(start)] += day_end - start;
    start = day_end;
  }
}

}  // namespace

HistoryReader::HistoryReader(const std::string& path) : db_(open_history_for_reading(path)) {}

std::vector<HistoryDay> HistoryReader::days(const std::string& first, const std::string& last) const {
  if (!db_) return {};
  // Keyed by date, so a day found by both queries becomes one entry; YYYY-MM-DD sorts as text in
  // calendar order, which makes the result oldest first.
  std::map<std::string, HistoryDay> by_date;
  SqliteStatement counts(db_,
                         "SELECT day, count(*), sum(passed), sum(tried), sum(lost), sum(taken), sum(reward) "
                         "FROM day_tasks WHERE day BETWEEN ? AND ? GROUP BY day");
  counts.bind(1, first).bind(2, last);
  while (counts.step()) {
    HistoryDay& day = by_date[counts.column_text(0)];
    day.date = counts.column_text(0);
    day.seen = static_cast<int>(counts.column_int64(1));
    day.passed = static_cast<int>(counts.column_int64(2));
    day.tried = static_cast<int>(counts.column_int64(3));
    day.lost = static_cast<int>(counts.column_int64(4));
    day.taken = static_cast<int>(counts.column_int64(5));
    day.reward = counts.column_double(6);
  }
  std::map<std::string, std::int64_t> hosting;
  // A run that ends in the range may start before it: its days before are left out below.
  const std::time_t from = local_day_start_of(first);
  const std::time_t to = local_day_start_of(last);
  // Picks the runs that overlap the range, not just those inside it. A negative day start means no
  // bound on that side: 0 below, INT64_MAX above.
  SqliteStatement runs(db_, "SELECT started_at, ended_at FROM hosting_runs WHERE ended_at >= ? AND started_at < ?");
  runs.bind(1, static_cast<std::int64_t>(from < 0 ? 0 : from))
      .bind(2, to < 0 ? INT64_MAX : static_cast<std::int64_t>(next_local_day_start(to)));
  while (runs.step()) {
    add_hosting_time(static_cast<std::time_t>(runs.column_int64(0)), static_cast<std::time_t>(runs.column_int64(1)),
                     hosting);
  }
  for (const auto& [date, seconds] : hosting) {
    // Drops the parts of overlapping runs that fall outside the range, and empty parts, which
    // would otherwise create a day without activity. A day with hosting but no tasks is created
    // just below, its counts zero.
    if (date < first || date > last || seconds <= 0) continue;
    HistoryDay& day = by_date[date];
    day.date = date;
    day.hosting_seconds = seconds;
  }
  std::vector<HistoryDay> days;
  days.reserve(by_date.size());
  for (auto& [date, day] : by_date) days.push_back(std::move(day));
  return days;
}

// "" and "~" sort below and above every date.
std::vector<HistoryDay> HistoryReader::all_days() const { return days("", "~"); }

std::array<int, 24> HistoryReader::first_seen_hours(std::time_t from, std::time_t to) const {
  std::array<int, 24> hours{};
  if (!db_) return hours;
  SqliteStatement seen(db_, "SELECT first_seen_at FROM tasks WHERE first_seen_at >= ? AND first_seen_at < ?");
  seen.bind(1, static_cast<std::int64_t>(from)).bind(2, static_cast<std::int64_t>(to));
  while (seen.step()) ++hours[static_cast<std::size_t>(local_hour(static_cast<std::time_t>(seen.column_int64(0))))];
  return hours;
}

void HistoryReader::for_each_try(const std::function<void(const HistoryTry&)>& visit) const {
  if (!db_) return;
  // The id settles the order of tries that began in the same second. The visitor runs while this
  // statement is still being stepped.
  SqliteStatement tries(db_,
                        "SELECT first_at, last_at, times, task_id, price, reward, outcome, detail FROM tries "
                        "ORDER BY first_at, id");
  while (tries.step()) {
    visit({.first_at = static_cast<std::time_t>(tries.column_int64(0)),
           .last_at = static_cast<std::time_t>(tries.column_int64(1)),
           .times = tries.column_int64(2),
           .task_id = tries.column_text(3),
           .price = tries.column_text(4),
           .reward = tries.column_text(5),
           .outcome = tries.column_text(6),
           .detail = tries.column_text(7)});
  }
}

std::vector<HistoryDay> calendar_days(const std::vector<HistoryDay>& active, std::time_t first, std::time_t last) {
  std::vector<HistoryDay> days;
  // Moves only forward, so active must be sorted oldest first, as days() returns it.
  auto next = active.begin();
  // Both ends may lie anywhere within their day. With activity on the 1st and 3rd, a range from
  // the 1st to the 3rd gives three entries, the middle one zero.
  for (std::time_t at = local_day_start(first); at <= last; at = next_local_day_start(at)) {
    const std::string date = local_day(at);
    while (next != active.end() && next->date < date) ++next;
    days.push_back(next != active.end() && next->date == date ? *next : HistoryDay{.date = date});
  }
  return days;
}

// Adds up daily counts, so a task seen on two days counts twice in seen. No days give zeros and an
// empty date.
HistoryDay total_of(const std::vector<HistoryDay>& days) {
  HistoryDay total;
  if (!days.empty()) total.date = days.front().date;
  for (const HistoryDay& day : days) {
    total.seen += day.seen;
    total.passed += day.passed;
    total.tried += day.tried;
    total.lost += day.lost;
    total.taken += day.taken;
    total.reward += day.reward;
    total.hosting_seconds += day.hosting_seconds;
  }
  return total;
}

}  // namespace qtf
