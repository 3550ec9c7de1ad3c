// The module's one entry point (history_window_module.h).
#include "app/history/history_window.h"
#include "app/history/history_window_module.h"

extern "C" Q_DECL_EXPORT QWidget* qtf_open_history_window(const std::string& history_path, const qtf::Clocks& clocks,
                                                         const qtf::PlannedRequests& planned, QWidget* parent) {
  auto* window = new qtf::HistoryWindow(history_path, clocks, parent);
  window->planned_requests = planned;
  return window;
}
