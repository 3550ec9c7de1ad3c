/*
 * Implements the window interface on plain containers and counters, so a test can set the inputs,
 * run a workflow and read back both the final state and how often it was touched.
 */
#include "memory_task_window.h"

#include "text/text_ops.h"

namespace qtf {

void MemoryTaskWindow::delete_all_rows() { rows.clear(); }

int MemoryTaskWindow::row_count() const { return static_cast<int>(rows.size()); }

// The caption fills column 0 and the other four cells start empty.
void MemoryTaskWindow::append_row(const Text& caption) { rows.push_back({caption}); }

// Rows must be appended first: at() throws for a row or column outside the table.
void MemoryTaskWindow::set_cell(int row, int column, const Text& text) { rows.at(row).at(column) = text; }

Text MemoryTaskWindow::cell(int row, int column) const { return rows.at(row).at(column); }

Text MemoryTaskWindow::box_text(FilterBox box) const {
  // A box the test never set reads as empty.
  const auto it = boxes.find(box);
  return it == boxes.end() ? Text() : it->second;
}

long long MemoryTaskWindow::timer_period() const { return period; }

void MemoryTaskWindow::set_timer_period(long long milliseconds) {
  // A negative period is stored as 0, yet still counts as a write.
  period = milliseconds < 0 ? 0 : milliseconds;
  ++timer_writes;
}

void MemoryTaskWindow::set_clipboard_text(const Text& text) {
  clipboard = text;
  ++clipboard_writes;
}

bool MemoryTaskWindow::require_login() {
  if (!logged_in) ++login_refusals;
  return logged_in;
}

void MemoryTaskWindow::save_filter_setting(const Text& key, FilterBox box) {
  saved_settings.emplace_back(key, trim(box_text(box)));
}

void MemoryTaskWindow::report_task_taken(const TakenTask& task) { taken_reports.push_back(task); }

std::vector<Text> MemoryTaskWindow::column(int column) const {
  std::vector<Text> texts;
  for (const Row& row : rows) texts.push_back(row.at(column));
  return texts;
}

}  // namespace qtf
