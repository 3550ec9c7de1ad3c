#include "tasks/task_hall.h"

#include "tasks/task_columns.h"
#include "text/text_numbers.h"
#include "text/text_search.h"

namespace qtf {

std::vector<TaskRow> task_rows_from_page(std::string_view page) {
  std::vector<TaskRow> rows;
  for (const Text& piece : split(page, "task-title")) {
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

Async<Answer> read_task_hall(TaskWorkflow& flow) {
  TaskWindow& window = flow.window;
  // Emptied before the fetch, so a failed fetch leaves no stale rows behind.
  window.delete_all_rows();
  const Answer hall = co_await flow.session.get("/member/taskHall/");
  window.set_clipboard_text(hall.page);
  for (const TaskRow& row : task_rows_from_page(hall.page)) {
    window.append_row(row.row_number);
    const int n = window.row_count() - 1;
    window.set_cell(n, kTaskIdColumn, row.task_id);
    window.set_cell(n, kPriceColumn, row.price);
    window.set_cell(n, kRewardColumn, row.reward);
  }
  co_return hall;
}

Async<Text> refresh_task_list(TaskWorkflow& flow) { co_return hall_failure(co_await read_task_hall(flow)); }

// An empty text means the service answered; auto_grab_tick relies on this before it checks the
// session.
Text hall_failure(const Answer& hall) { return hall.service_failed() ? hall.status_with_cause() : Text(); }

}  // namespace qtf
