// An in-memory main window for the task workflow tests: rows, boxes, timer,
// clipboard and login gate as plain values, with a record of what was done to them.
//
//   MemoryTaskWindow window;  window.boxes[FilterBox::k编辑框3] = "20";
//   TaskWorkflow flow{window, sim.site_address(), cookies};
//   auto_grab_tick(flow);     // window.rows[0][kStatusColumn] ...
#pragma once

#include <array>
#include <map>
#include <utility>
#include <vector>

#include "tasks/task_window.h"

namespace qtf {

class MemoryTaskWindow : public TaskWindow {
 public:
  using Row = std::array<Text, 5>;

  std::vector<Row> rows;
  std::map<FilterBox, Text> boxes;
  long long period = 0;
  int timer_writes = 0;
  Text clipboard;
  int clipboard_writes = 0;
  bool logged_in = true;
  int login_refusals = 0;
  std::vector<std::pair<Text, Text>> saved_settings;  // key, value, in order of saving
  std::vector<TakenTask> taken_reports;

  void delete_all_rows() override;
  int row_count() const override;
  void append_row(const Text& caption) override;
  void set_cell(int row, int column, const Text& text) override;
  Text cell(int row, int column) const override;
  Text box_text(FilterBox box) const override;
  long long timer_period() const override;
  void set_timer_period(long long milliseconds) override;
  void set_clipboard_text(const Text& text) override;
  bool require_login() override;
  void save_filter_setting(const Text& key, FilterBox box) override;
  void report_task_taken(const TakenTask& task) override;

  // Column column of every row, top to bottom.
  std::vector<Text> column(int column) const;
};

}  // namespace qtf
