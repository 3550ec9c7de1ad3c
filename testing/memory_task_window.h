// The main window held in memory: rows, boxes, timer, clipboard and the login shown as
// plain values, with a record of what was done to them. It keeps the contract of TaskWindow,
// so the task workflow runs on it without a screen (tests and benchmarks).
//
//   MemoryTaskWindow window;  window.boxes[FilterBox::kPriceHigh] = "20";
//   TaskWorkflow flow(window, session, clocks);
//   flow.hosting_clicked();   // window.timer_at: when the first tick is due
//   flow.timer_fired();       // at that time: window.rows[0][kStatusColumn] ...
#pragma once

#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "tasks/hall/task_columns.h"
#include "tasks/hosting/task_window.h"

namespace qtf {

class MemoryTaskWindow : public TaskWindow {
 public:
  using Row = std::array<Text, kTaskColumnCount>;

  std::vector<Row> rows;                       // written since begin_rows; after show_update, those shown
  std::map<FilterBox, Text> boxes;
  std::optional<HostingClock::time_point> timer_at;  // when the armed timer fires; unset: stopped
  Text clipboard;
  int clipboard_writes = 0;
  int login_refusals = 0;                      // times the worker was asked to log in
  std::vector<LoginState> shown_logins;        // every login state shown, in order
  std::vector<Text> messages;                  // every message shown, in order
  std::vector<std::pair<Text, Text>> saved_settings;  // key, value, in order of saving
  std::optional<BoxRefusal> marked_box;              // the box marked refused, if any
  std::vector<TakenTask> taken_reports;
  std::vector<HostingNotice> notices;
  std::vector<Row> shown_rows;                 // the list as the last show_update showed it
  bool shown_rows_old = false;                 // kept from an earlier read: the hall did not come
  std::vector<HostingStatus> shown_statuses;   // every status shown, in order, with the list or alone

  void begin_rows() override;
  void keep_old_rows() override;
  int row_count() const override;
  void append_row(const Text& caption) override;
  void set_cell(int row, int column, const Text& text) override;
  Text cell(int row, int column) const override;
  Text box_text(FilterBox box) const override;
  void arm_timer(HostingClock::time_point at) override;
  void stop_timer() override;
  void set_clipboard_text(const Text& text) override;
  void ask_for_login() override;
  void show_message(const Text& text) override;
  void save_filter_setting(std::string_view key, const Text& value) override;
  void mark_refused_box(const std::optional<BoxRefusal>& refusal) override { marked_box = refusal; }
  void report_task_taken(const TakenTask& task) override;
  void report_hosting_notice(const HostingNotice& notice) override;
  void show_login(const LoginState& login) override;
  void show_update(const HostingStatus& status) override;
  void show_status(const HostingStatus& status) override;

  // Column column of every row, top to bottom.
  std::vector<Text> column(int column) const;

 private:
  bool reading_ = false;    // from begin_rows to show_update
  bool keep_old_ = false;   // keep_old_rows since begin_rows
};

}  // namespace qtf
