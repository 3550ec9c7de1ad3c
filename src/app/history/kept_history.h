// The hosting history when the program keeps one, bound to the main window: the store
// hosting tells, its trouble in the status bar, and 托管记录 opened by its button (its
// module loaded then) and kept up to date after each write.
//
//   KeptHistory history(main_window, history_path(user), system_clocks());
//   TaskWorkflow flow(window, session, clocks, history.journal());
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "app/history/history_window_module.h"
#include "app/window/main_window.h"
#include "history/history_store.h"
#include "tasks/hosting/hosting_journal.h"
#include "tasks/watch/hosting_clock.h"

namespace qtf {

class KeptHistory {
 public:
  // An empty history_path keeps none: the button is disabled. The store's thread reaches
  // the window through its event loop only; the store must go before the window.
  KeptHistory(MainWindow& window, std::string history_path, const Clocks& clocks);

  // The history file; empty when none is kept.
  const std::string& path() const { return history_path_; }
  // What the workflow tells; null when no history is kept.
  HostingJournal* journal() { return store_.get(); }
  // What 托管记录 shows beside the tasks seen per hour: the hall requests planned for today;
  // for the window opened from then on.
  void set_planned_requests(PlannedRequests planned) { planned_requests_ = std::move(planned); }
  // The window 托管记录 (a HistoryWindow) once opened, else null.
  QWidget* history_window() const { return history_window_; }

 private:
  void open_window();

  MainWindow& window_;
  std::string history_path_;
  const Clocks& clocks_;
  PlannedRequests planned_requests_;
  QWidget* history_window_ = nullptr;  // the main window's
  std::unique_ptr<HistoryStore> store_;
};

}  // namespace qtf
