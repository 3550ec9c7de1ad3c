#include "app/window/task_list.h"

#include <QHeaderView>
#include <QScrollBar>
#include <numeric>

#include "tasks/status/hosting_status.h"
#include "widgets/shown_text.h"

namespace qtf {
namespace {

constexpr std::string_view kOldRowsReadAt = "\xA3\xA8\xC1\xD0\xB1\xED\xB6\xC1\xC8\xA1\xD3\xDA ";  // （列表读取于
constexpr std::string_view kOldRowsNotRefreshed = "\xA3\xAC\xCE\xB4\xC4\xDC\xCB\xA2\xD0\xC2\xA3\xA9";  // ，未能刷新）

}  // namespace

TaskList::TaskList(QWidget* parent) : QTableWidget(0, kTaskColumnCount, parent) {
  // Sorted by hand: the widget's own sort would move rows under the workflow's writes.
  setSortingEnabled(false);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TaskList::sort_by);
}

int TaskList::shown_row(int row) const {
  if (row < 0 || row >= task_rows()) return -1;
  return shown_rows_[static_cast<std::size_t>(row)];
}

// The new row goes last whatever the sort; its hall index is the number of task rows before it.
void TaskList::append_task_row(const QString& caption) {
  const int shown = rowCount();
  setRowCount(shown + 1);
  setItem(shown, kRowNumberColumn, new QTableWidgetItem(caption));
  shown_rows_.push_back(shown);
}

void TaskList::show_rows(const std::vector<TaskListRow>& rows) {
  if (old_read_at_) {
    old_read_at_.reset();
    horizontalHeaderItem(kStatusColumn)->setText(status_title_);
  }
  rebuild(rows);
}

void TaskList::show_rows_as_old(std::time_t read_at) {
  if (rowCount() == 0) return;  // nothing read yet
  QTableWidgetItem& title = *horizontalHeaderItem(kStatusColumn);
  if (!old_read_at_) status_title_ = title.text();
  old_read_at_ = read_at;
  title.setText(status_title_ + shown_text(Text(kOldRowsReadAt) + wall_clock_text(read_at) + Text(kOldRowsNotRefreshed)));
  for (int shown = 0; shown < rowCount(); ++shown) {
    for (int column = 0; column < kTaskColumnCount; ++column) {
      if (QTableWidgetItem* cell = item(shown, column)) grey(*cell);
    }
  }
}

void TaskList::rebuild(const std::vector<TaskListRow>& rows) {
  const View view = current_view();
  std::vector<int> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  if (sort_column_) {
    std::vector<Text> cells;
    cells.reserve(rows.size());
    for (const TaskListRow& row : rows) cells.push_back(row[static_cast<std::size_t>(*sort_column_)]);
    order = sorted_row_order(cells, sort_order_);
  }
  int taken_row = -1;
  if (taken_) {
    for (std::size_t row = 0; row < rows.size() && taken_row < 0; ++row) {
      if (rows[row][kTaskIdColumn] == (*taken_)[kTaskIdColumn]) taken_row = static_cast<int>(row);
    }
  }
  taken_row_pinned_ = taken_ && taken_row < 0;

  setRowCount(0);
  setRowCount(static_cast<int>(rows.size()) + (taken_row_pinned_ ? 1 : 0));
  shown_rows_.assign(rows.size(), 0);
  int shown = 0;
  if (taken_row_pinned_) set_row(shown++, *taken_);
  for (int row : order) {
    shown_rows_[static_cast<std::size_t>(row)] = shown;
    set_row(shown++, rows[static_cast<std::size_t>(row)]);
  }
  if (taken_) highlight(taken_row_pinned_ ? 0 : shown_row(taken_row));
  restore(view);
}

void TaskList::set_row(int shown, const TaskListRow& row) {
  for (int column = 0; column < kTaskColumnCount; ++column) {
    const Text& text = row[static_cast<std::size_t>(column)];
    if (text.empty()) continue;
    auto* cell = new QTableWidgetItem(shown_text(text));
    if (column == kStatusColumn) cell->setToolTip(cell->text());
    if (old_read_at_) grey(*cell);
    setItem(shown, column, cell);
  }
}

void TaskList::set_cell(int shown, int column, const QString& text) {
  QTableWidgetItem* cell = item(shown, column);
  if (!cell) setItem(shown, column, cell = new QTableWidgetItem);
  cell->setText(text);
  if (column == kStatusColumn) cell->setToolTip(text);
}

void TaskList::grey(QTableWidgetItem& cell) const { cell.setForeground(palette().color(QPalette::Disabled, QPalette::Text)); }

void TaskList::hold_taken_row(int row) {
  const int shown = shown_row(row);
  if (shown < 0) return;
  // The texts are copied because the next clear_rows() deletes the items they stand in.
  TaskListRow cells;
  for (int column = 0; column < kTaskColumnCount; ++column) {
    if (const QTableWidgetItem* cell = item(shown, column)) cells[static_cast<std::size_t>(column)] = text_of(cell->text());
  }
  taken_ = std::move(cells);
  highlight(shown);
  // highlight() has given each cell of the row an item by now, so there is one to scroll to even
  // if the status was empty.
  scrollToItem(item(shown, kStatusColumn));
}

void TaskList::release_taken_row() {
  if (!taken_) return;
  taken_.reset();
  rebuild(rows_in_hall_order());
}

void TaskList::highlight(int shown) {
  for (int column = 0; column < kTaskColumnCount; ++column) {
    QTableWidgetItem* cell = item(shown, column);
    if (!cell) setItem(shown, column, cell = new QTableWidgetItem);
    cell->setBackground(QColor(kTakenRowBackground));
  }
}

void TaskList::sort_by(int column) {
  if (column < 0 || column >= kTaskColumnCount) return;
  sort_order_ = sort_column_ == column && sort_order_ == SortOrder::kAscending ? SortOrder::kDescending
                                                                                : SortOrder::kAscending;
  sort_column_ = column;
  horizontalHeader()->setSortIndicatorShown(true);
  horizontalHeader()->setSortIndicator(column, sort_order_ == SortOrder::kAscending ? Qt::AscendingOrder
                                                                                     : Qt::DescendingOrder);
  rebuild(rows_in_hall_order());
}

std::vector<TaskListRow> TaskList::rows_in_hall_order() const {
  std::vector<TaskListRow> rows(shown_rows_.size());
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (int column = 0; column < kTaskColumnCount; ++column) {
      if (const QTableWidgetItem* cell = item(shown_rows_[row], column)) {
        rows[row][static_cast<std::size_t>(column)] = text_of(cell->text());
      }
    }
  }
  return rows;
}

TaskList::View TaskList::current_view() const {
  View view{.vertical = verticalScrollBar()->value(), .horizontal = horizontalScrollBar()->value()};
  const QModelIndexList selected = selectionModel()->selectedRows();
  if (!selected.isEmpty()) {
    // Kept by id, because a row number could point to another task after a rebuild.
    if (const QTableWidgetItem* id = item(selected.front().row(), kTaskIdColumn)) view.selected_task_id = id->text();
  }
  return view;
}

void TaskList::restore(const View& view) {
  clearSelection();
  if (!view.selected_task_id.isEmpty()) {
    for (int shown = 0; shown < rowCount(); ++shown) {
      const QTableWidgetItem* id = item(shown, kTaskIdColumn);
      if (!id || id->text() != view.selected_task_id) continue;
      selectionModel()->setCurrentIndex(model()->index(shown, kTaskIdColumn),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      break;
    }
  }
  // The scroll bars' ranges follow the new rows only once the layout is done.
  executeDelayedItemsLayout();
  // Set last, because making a row current above can scroll to it; a value past the new range is
  // cut to it.
  verticalScrollBar()->setValue(view.vertical);
  horizontalScrollBar()->setValue(view.horizontal);
}

}  // namespace qtf
