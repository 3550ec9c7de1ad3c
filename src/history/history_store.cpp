/*
 * Callers add events to a queue under the mutex and return at once, while a single thread swaps
 * the whole queue out and hands it to the recorder as one batch. told_ and done_ count the events
 * going in and coming out, which tells flush when it may return. The database is opened on that
 * thread, and again at a later batch if it could not be opened before, so a failed open costs the
 * batch at hand and not the ones after it.
 */
#include "history/history_store.h"

#include <filesystem>
#include <utility>

#include "history/history_file.h"
#include "history/history_trouble_text.h"

namespace qtf {

HistoryStore::HistoryStore(std::string path, Listeners listeners, std::function<std::time_t()> clock)
    : path_(std::move(path)),
      listeners_(std::move(listeners)),
      clock_(std::move(clock)),
      thread_([this] { run(); }) {}

// The stop event is queued before stopping_ is set, and the thread leaves its loop only on an
// empty queue, so join returns after this last event was handled.
HistoryStore::~HistoryStore() {
  tell(HostingStopped{.at = clock_(), .why = HostingStopReason::kProgramEnded});
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void HistoryStore::hosting_started(std::time_t at, long long period_ms) {
  tell(HostingStarted{.at = at, .period_ms = period_ms});
}

void HistoryStore::hosting_stopped(std::time_t at, HostingStopReason why) {
  tell(HostingStopped{.at = at, .why = why});
}

void HistoryStore::tick_ended(TickRecord tick) { tell(std::move(tick)); }

void HistoryStore::tell(HistoryEvent event) {
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(std::move(event));
    ++told_;
  }
  wake_.notify_one();
}

void HistoryStore::flush() {
  std::unique_lock lock(mutex_);
  // Taken once, so events told during the wait do not prolong it: with told_ at 7 and done_ at 5,
  // it waits for done_ to reach 7.
  const std::uint64_t target = told_;
  drained_.wait(lock, [&] { return done_ >= target; });
}

void HistoryStore::run() {
  ensure_open();
  std::vector<HistoryEvent> batch;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) break;  // stopping, and nothing left to write
      batch.swap(queue_);
    }
    write(batch);
    {
      const std::lock_guard lock(mutex_);
      // Dropped batches count too, or flush would wait forever after a failed write.
      done_ += batch.size();
    }
    drained_.notify_all();
    batch.clear();
  }
}

bool HistoryStore::ensure_open() {
  if (recorder_) return true;
  try {
    OpenedHistory opened = open_history_for_writing(path_, clock_());
    db_ = std::move(opened.db);
    recorder_.emplace(db_);
    if (!opened.moved_aside_to.empty() && listeners_.trouble) {
      listeners_.trouble(moved_aside_text(std::filesystem::path(opened.moved_aside_to).filename().string()));
    }
    recorder_->tidy(clock_());
    return true;
  } catch (const SqliteError& error) {
    // The recorder refers to db_, so it goes before the connection is replaced.
    recorder_.reset();
    db_ = {};
    failed(error);
    return false;
  }
}

void HistoryStore::write(const std::vector<HistoryEvent>& batch) {
  // The second attempt is reached only after a damaged file was moved aside.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!ensure_open()) return;
    try {
      recorder_->record(batch);
      failing_ = false;
      if (listeners_.written) listeners_.written();
      return;
    } catch (const SqliteError& error) {
      if (!error.damaged()) {
        failed(error);
        return;
      }
      // Damaged under way: moved aside, and the batch goes to a new one.
      recorder_.reset();
      db_ = {};
      const std::string aside = move_history_aside(path_, clock_());
      if (aside.empty()) {
        failed(error);
        return;
      }
      if (listeners_.trouble) listeners_.trouble(moved_aside_text(std::filesystem::path(aside).filename().string()));
    }
  }
}

void HistoryStore::failed(const SqliteError& error) {
  if (failing_) return;
  failing_ = true;
  if (listeners_.trouble) listeners_.trouble(write_failed_text(error.what()));
}

}  // namespace qtf
