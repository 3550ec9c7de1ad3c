// The task list 超级列表框1 as the worker keeps it while hosting rebuilds it every tick:
// the rows stay until new ones replace them in one go; the column it is sorted by (a click
// on a header; again for the reverse; numbers as numbers), the selected task (by its id)
// and the scroll position stay; the row of a task taken stays shown and highlighted until
// hosting starts again, at the top when the hall no longer lists it; rows whose hall could
// not be read again are greyed, and the status column's title says when they were read.
// The status column takes the room the others leave, and a status shows whole as its
// cell's tooltip.
//
// The workflow numbers rows in the hall's order; shown_row() gives where such a row
// stands on screen, which sorting and the held row of a task taken change.
//
//   list->show_rows(rows);          // a hall read: rows sorted, selection and scroll kept
//   list->show_rows_as_old(at);     // the next read failed: the same rows, greyed, read at
//   list->hold_taken_row(row);      // highlighted, kept across refreshes
#pragma once

#include <QTableWidget>
#include <array>
#include <ctime>
#include <optional>
#include <vector>

#include "tasks/hall/task_columns.h"
#include "tasks/hall/task_list_order.h"
#include "text/text_types.h"

namespace qtf {

using TaskListRow = std::array<Text, kTaskColumnCount>;

// The background of the row of a task taken.
inline constexpr QRgb kTakenRowBackground = qRgb(0xFF, 0xE0, 0x82);

class TaskList : public QTableWidget {
  Q_OBJECT
 public:
  explicit TaskList(QWidget* parent);

  // Rows of tasks on screen, without a held row of a task taken that the hall no longer lists.
  int task_rows() const { return static_cast<int>(shown_rows_.size()); }
  // Where the row-th task of the hall's order stands on screen; -1 when there is no such row.
  int shown_row(int row) const;
  // Appends a task row whose column 0 is caption and whose other cells are empty.
  void append_task_row(const QString& caption);
  // Writes a cell of the row shown at shown.
  void set_cell(int shown, int column, const QString& text);
  // Shows rows (the hall's order), a hall just read, in place of those shown: in the chosen
  // sort, with the held row of a task taken, and the selected task and the scroll as they were.
  void show_rows(const std::vector<TaskListRow>& rows);
  // The hall could not be read again: the rows shown stay, greyed, read at read_at.
  void show_rows_as_old(std::time_t read_at);
  // When the rows shown were read, if they are old; else nullopt.
  std::optional<std::time_t> old_rows_read_at() const { return old_read_at_; }

  // The row-th task was taken: highlighted and scrolled to, and held until release.
  void hold_taken_row(int row);
  // Hosting starts again: the row of the task taken is no longer held nor highlighted.
  void release_taken_row();
  bool holds_taken_row() const { return taken_.has_value(); }

  // The sort a header click chose; nullopt: the hall's order.
  std::optional<int> sort_column() const { return sort_column_; }
  SortOrder sort_order() const { return sort_order_; }
  // What a click on the header of column does.
  void sort_by(int column);

 private:
  struct View {
    QString selected_task_id;  // empty: nothing selected
    int vertical = 0;
    int horizontal = 0;
  };
  View current_view() const;
  void restore(const View& view);
  // The task rows as shown now, in the hall's order.
  std::vector<TaskListRow> rows_in_hall_order() const;
  // Rows in place of those shown, keeping whether they are old.
  void rebuild(const std::vector<TaskListRow>& rows);
  void set_row(int shown, const TaskListRow& row);
  void highlight(int shown);
  void grey(QTableWidgetItem& cell) const;

  std::vector<int> shown_rows_;       // the hall's order -> row on screen
  bool taken_row_pinned_ = false;     // the held row stands at the top, not from the hall
  std::optional<TaskListRow> taken_;  // the task taken, held until hosting starts again
  std::optional<std::time_t> old_read_at_;  // the rows are those of an earlier read
  QString status_title_;              // the status column's own title
  std::optional<int> sort_column_;
  SortOrder sort_order_ = SortOrder::kAscending;
};

}  // namespace qtf
