// What the task workflow needs from the main window. The window layer implements
// it over the real widgets; tests use an in-memory window.
#pragma once

#include "text/text_types.h"

namespace qtf {

// The edit boxes of the hosting settings, by their form names.
enum class FilterBox { k编辑框2, k编辑框3, k编辑框4, k编辑框6 };

// Columns of a TaskRow in 超级列表框1.
enum TaskColumn { kRowNumberColumn = 0, kTaskIdColumn = 1, kPriceColumn = 2, kRewardColumn = 3, kStatusColumn = 4 };

// A task that hosting took, as its row showed it (code page 936 texts).
struct TakenTask {
  Text task_id, price, reward;
  Text buyer_label;  // what followed "成功抢到任务-----" in the status

  bool operator==(const TakenTask&) const = default;
};

class TaskWindow {
 public:
  virtual ~TaskWindow() = default;

  // 超级列表框1
  virtual void delete_all_rows() = 0;
  virtual int row_count() const = 0;
  // Appends a row whose column 0 is caption and whose other columns are empty.
  virtual void append_row(const Text& caption) = 0;
  virtual void set_cell(int row, int column, const Text& text) = 0;
  virtual Text cell(int row, int column) const = 0;

  virtual Text box_text(FilterBox box) const = 0;

  // 时钟1: same value leaves it untouched, 0 or less stops it, another value restarts it.
  virtual long long timer_period() const = 0;
  virtual void set_timer_period(long long milliseconds) = 0;

  virtual void set_clipboard_text(const Text& text) = 0;

  // The login gate: false (after telling the worker) while not logged in.
  virtual bool require_login() = 0;
  // Writes the trimmed text of box under key in the settings file.
  virtual void save_filter_setting(const Text& key, FilterBox box) = 0;

  // Hosting took a task and stopped: tell the worker, who may be looking elsewhere.
  virtual void report_task_taken(const TakenTask& task) = 0;
};

}  // namespace qtf
