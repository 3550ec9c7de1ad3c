#include "tasks/hall/task_hall.h"

#include "tasks/hall/task_columns.h"
#include "text/text_numbers.h"
#include "text/text_search.h"

namespace qtf {

std::vector<TaskRow> task_rows_from_page(std::string_view page) {
  const std::vector<std::string_view> pieces = split_views(page, "task-title");
  std::vector<TaskRow> rows;
  rows.reserve(pieces.size());
  for (const std::string_view piece : pieces) {
    Text price = text_between(piece, "c_f6 f16\">", "</b>");
    if (price.empty()) continue;
    TaskRow row;
    row.row_number = number_to_text(static_cast<double>(rows.size() + 1));
    row.task_id = text_between(piece, "RobTask(", ")");
    row.price = std::move(price);
    row.reward = text_between(piece, "c_f0 f16\">", "</b>");
    rows.push_back(std::move(row));
  }
  return rows;
}

Async<Answer> fetch_task_hall(TaskWorkflow& flow) {
  // Emptied before the fetch, so a failed fetch leaves no stale rows behind.
  flow.window.delete_all_rows();
  co_return co_await flow.session.get("/member/taskHall/");
}

void append_task_rows(TaskWindow& window, const std::vector<TaskRow>& rows) {
  for (const TaskRow& row : rows) {
    window.append_row(row.row_number);
    const int n = window.row_count() - 1;
    window.set_cell(n, kTaskIdColumn, row.task_id);
    window.set_cell(n, kPriceColumn, row.price);
    window.set_cell(n, kRewardColumn, row.reward);
    if (!row.status.empty()) window.set_cell(n, kStatusColumn, row.status);
  }
}

Async<Answer> read_task_hall(TaskWorkflow& flow) {
  Answer hall = co_await fetch_task_hall(flow);
  flow.window.set_clipboard_text(hall.page);
  append_task_rows(flow.window, task_rows_from_page(hall.page));
  co_return hall;
}

Async<Text> refresh_task_list(TaskWorkflow& flow) { co_return hall_failure(co_await read_task_hall(flow)); }

Text hall_failure(const Answer& hall) { return hall.service_failed() ? hall.status_with_cause() : Text(); }

}  // namespace qtf
