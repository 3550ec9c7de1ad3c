/*
 * Writes a made-up hosting history second by second and keeps it for later runs. Task ids are
 * handed out in sequence, and an id alone decides whether the task passes and how its tries end,
 * so the tasks need no random numbers. Ticks and run events gather in a batch that goes to the
 * recorder in time order, and the recorder tidies up after the last one. A bench asks for the path
 * first, which seeds the file only when it does not exist.
 */
#include "history_seed.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "history/history_file.h"
#include "history/history_recorder.h"

namespace qtf {
namespace {

constexpr int kHallRows = 20;
constexpr int kTicksPerBatch = 3600;
constexpr const char* kVideoCheck = "\xb8\xc3\xc8\xce\xce\xf1\xd0\xe8\xd2\xaa\xca\xd3\xc6\xb5\xc8\xcf\xd6\xa4";  // 该任务需要视频认证

// New tasks come every 20 s from 8:00 to 23:00 on weekdays, every 40 s then at weekends,
// every 90 s at night.
int new_task_every_seconds(std::time_t at) {
  // Local time, so the rate follows the machine's time zone. Night is tested first: Saturday 23:30
  // gives 90, not 40.
  std::tm local{};
  ::localtime_r(&at, &local);
  if (local.tm_hour < 8 || local.tm_hour >= 23) return 90;
  return local.tm_wday == 0 || local.tm_wday == 6 ? 40 : 20;
}

// The hall holds 20 consecutive ids, so exactly 5 of them pass at every tick.
bool passes(long long task) { return task % 4 == 0; }

// 200 is tested before 40, since its multiples are multiples of both. Of the 50 passing ids in 1
// to 200, one is taken, four are lost (40, 80, 120, 160) and 45 refused.
TryOutcome outcome_of(long long task) {
  if (task % 200 == 0) return TryOutcome::kTaken;
  if (task % 40 == 0) return TryOutcome::kLostToOther;
  return TryOutcome::kRefused;
}

}  // namespace

SeedFigures seed_history(const std::string& path, int days, std::time_t end) {
  const auto started = std::chrono::steady_clock::now();
  std::filesystem::remove(path);
  OpenedHistory opened = open_history_for_writing(path, end);
  HistoryRecorder recorder(opened.db);
  const std::time_t first = end - static_cast<std::time_t>(days) * 86400;
  std::deque<long long> hall;
  long long next_task = 1;
  for (int i = 0; i < kHallRows; ++i) hall.push_back(next_task++);
  std::vector<HistoryEvent> batch;
  SeedFigures figures;
  // -1 matches no day, so the first tick starts a run without stopping one before it.
  std::time_t run_day = -1;
  for (std::time_t at = first; at < end; ++at) {
    // Days are counted in 86400 s steps from first, not from midnight; the old run stops and the
    // next starts at the same second.
    if ((at - first) / 86400 != run_day) {
      if (run_day >= 0) batch.emplace_back(std::in_place_type<HostingStopped>, HostingStopped{at, HostingStopReason::kWorker});
      run_day = (at - first) / 86400;
      batch.emplace_back(std::in_place_type<HostingStarted>, HostingStarted{at, 1000});
    }
    // Dropping the oldest as one arrives keeps the hall at 20. At 40 s elapsed a weekday daytime
    // tick brings a new task (40 % 20 is 0), a night one does not (40 % 90 is 40).
    if ((at - first) % new_task_every_seconds(at) == 0) {
      hall.pop_front();
      hall.push_back(next_task++);
    }
    TickRecord tick{.started_at = at, .duration_ms = 40, .rows_read = kHallRows};
    for (const long long id : hall) {
      const Text task_id = std::to_string(id);
      tick.seen.push_back({.task_id = task_id, .price = "15.00", .reward = "3.50", .passed = passes(id)});
      if (!passes(id)) continue;
      const TryOutcome outcome = outcome_of(id);
      tick.tries.push_back({.at = at,
                            .task_id = task_id,
                            .price = "15.00",
                            .reward = "3.50",
                            .outcome = outcome,
                            .detail = outcome == TryOutcome::kRefused ? kVideoCheck : ""});
    }
    // Counted before the tick is moved into the batch below.
    tick.tried = static_cast<int>(tick.tries.size());
    batch.emplace_back(std::in_place_type<TickRecord>, std::move(tick));
    ++figures.ticks;
    if (batch.size() >= kTicksPerBatch) {
      recorder.record(batch);
      batch.clear();
    }
  }
  // Closes the last run, and means the final batch is never empty.
  batch.emplace_back(std::in_place_type<HostingStopped>, HostingStopped{end, HostingStopReason::kWorker});
  recorder.record(batch);
  recorder.tidy(end);
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return figures;
}

std::string bench_history_path() {
  const char* named = std::getenv("QTF_HISTORY_BENCH_DB");
  const std::string path = named && *named ? named : "/tmp/qtf_history_bench.sqlite";
  // An existing file is used as it is, whatever QTF_HISTORY_BENCH_DAYS says; another length needs
  // another path or the old file removed.
  if (std::filesystem::exists(path)) return path;
  const char* days_text = std::getenv("QTF_HISTORY_BENCH_DAYS");
  const int days = days_text && *days_text ? std::atoi(days_text) : 180;
  const SeedFigures figures = seed_history(path, days, std::time(nullptr));
  std::fprintf(stderr, "history of %d days: %lld ticks written in %.1f s, %.1f MB\n", days, figures.ticks,
               figures.seconds, static_cast<double>(history_bytes(path)) / 1e6);
  return path;
}

std::uintmax_t history_bytes(const std::string& path) {
  std::uintmax_t bytes = 0;
  for (const char* suffix : {"", "-wal"}) {
    std::error_code ignored;
    const std::uintmax_t size = std::filesystem::file_size(path + suffix, ignored);
    // A missing log counts as nothing; on failure file_size returns the largest value, which must
    // not be added.
    if (!ignored) bytes += size;
  }
  return bytes;
}

}  // namespace qtf
