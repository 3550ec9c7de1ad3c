/*
 * Plays the task window on plain containers: calls either overwrite the current state or append to
 * a record that a test reads afterwards. A list read runs from begin_rows through append_row and
 * set_cell to show_update, which publishes the new rows or puts the last shown ones back.
 */
#include "testing/memory_task_window.h"

#include <cstddef>

namespace qtf {
namespace {

bool in_range(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

}  // namespace

void MemoryTaskWindow::begin_rows() {
  rows.clear();
  reading_ = true;
  keep_old_ = false;
}

// Counts only during a read; before begin_rows or after show_update it leaves the flag false.
void MemoryTaskWindow::keep_old_rows() { keep_old_ = reading_; }

int MemoryTaskWindow::row_count() const { return static_cast<int>(rows.size()); }

// The caption lands in column 0; the other cells start empty.
void MemoryTaskWindow::append_row(const Text& caption) { rows.push_back({caption}); }

void MemoryTaskWindow::set_cell(int row, int column, const Text& text) {
  if (in_range(row, rows.size()) && in_range(column, kTaskColumnCount)) rows[row][column] = text;
}

Text MemoryTaskWindow::cell(int row, int column) const {
  return in_range(row, rows.size()) && in_range(column, kTaskColumnCount) ? rows[row][column] : Text();
}

Text MemoryTaskWindow::box_text(FilterBox box) const {
  const auto it = boxes.find(box);
  return it == boxes.end() ? Text() : it->second;
}

void MemoryTaskWindow::arm_timer(HostingClock::time_point at) { timer_at = at; }

void MemoryTaskWindow::stop_timer() { timer_at.reset(); }

void MemoryTaskWindow::set_clipboard_text(const Text& text) {
  clipboard = text;
  ++clipboard_writes;
}

void MemoryTaskWindow::ask_for_login() { ++login_refusals; }

void MemoryTaskWindow::show_message(const Text& text) { messages.push_back(text); }

void MemoryTaskWindow::save_filter_setting(std::string_view key, const Text& value) {
  saved_settings.emplace_back(key, value);
}

void MemoryTaskWindow::report_task_taken(const TakenTask& task) { taken_reports.push_back(task); }

void MemoryTaskWindow::report_hosting_notice(const HostingNotice& notice) { notices.push_back(notice); }

void MemoryTaskWindow::show_login(const LoginState& login) { shown_logins.push_back(login); }

void MemoryTaskWindow::show_update(const HostingStatus& status) {
  // Rows written since begin_rows are dropped here: with 3 rows shown and 1 newly written, the 3
  // return and are marked old. If none were shown, the list is empty and not old.
  if (keep_old_) {
    rows = shown_rows;
    shown_rows_old = !shown_rows.empty();
  } else {
    shown_rows = rows;
    // Without a read the rows may be the old ones still, so the mark stays.
    if (reading_) shown_rows_old = false;
  }
  reading_ = keep_old_ = false;
  shown_statuses.push_back(status);
}

void MemoryTaskWindow::show_status(const HostingStatus& status) { shown_statuses.push_back(status); }

std::vector<Text> MemoryTaskWindow::column(int column) const {
  std::vector<Text> texts;
  // Unlike cell(), a column out of range throws here once there is a row.
  for (const Row& row : rows) texts.push_back(row.at(column));
  return texts;
}

}  // namespace qtf
