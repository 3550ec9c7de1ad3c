// The history as the running program keeps it: the workflow's journal, writing on a
// thread of its own so that no tick waits for the disk. Each batch of what was told is
// one transaction; in steady hosting that is one per tick. The file is opened, tidied
// (old rows dropped, old ticks folded into hours) and, when damaged, moved aside on that
// thread too. A write that fails is told once, until one succeeds again; what it carried
// is dropped and hosting goes on.
//
//   HistoryStore store(history_path(user), {.trouble = show_in_status_bar, .written = reload_window});
//   flow.journal = &store;
#pragma once

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "history/history_events.h"
#include "history/history_recorder.h"
#include "history/sqlite_connection.h"
#include "tasks/hosting/hosting_journal.h"

namespace qtf {

class HistoryStore : public HostingJournal {
 public:
  // Both are called on the store's thread.
  struct Listeners {
    // Something the worker should know, in code page 936: the file was moved aside, or
    // writing failed.
    std::function<void(const Text&)> trouble;
    // A batch reached the file.
    std::function<void()> written;
  };

  explicit HistoryStore(std::string path, Listeners listeners = {},
                        std::function<std::time_t()> clock = [] { return std::time(nullptr); });
  // A run still open ends as the program's; what waits is written first.
  ~HistoryStore() override;
  HistoryStore(const HistoryStore&) = delete;
  HistoryStore& operator=(const HistoryStore&) = delete;

  void hosting_started(std::time_t at, long long period_ms) override;
  void hosting_stopped(std::time_t at, HostingStopReason why) override;
  void tick_ended(TickRecord tick) override;

  // Returns once everything told before it is written or given up.
  void flush();

 private:
  void tell(HistoryEvent event);
  void run();
  bool ensure_open();
  void write(const std::vector<HistoryEvent>& batch);
  void failed(const SqliteError& error);

  const std::string path_;
  const Listeners listeners_;
  const std::function<std::time_t()> clock_;

  // The store's thread alone touches these.
  SqliteConnection db_;
  std::optional<HistoryRecorder> recorder_;
  bool failing_ = false;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable drained_;
  std::vector<HistoryEvent> queue_;
  std::uint64_t told_ = 0;
  std::uint64_t done_ = 0;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once the rest is there
};

}  // namespace qtf
