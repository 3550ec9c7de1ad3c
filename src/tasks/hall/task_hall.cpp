#include "tasks/hall/task_hall.h"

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

Async<Answer> fetch_task_hall(ServiceSession& session) { co_return co_await session.get("/member/taskHall/"); }

Text hall_failure(const Answer& hall) { return hall.service_failed() ? hall.status_with_cause() : Text(); }

}  // namespace qtf
