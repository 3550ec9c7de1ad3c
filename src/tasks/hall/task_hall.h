// The task hall: the service's page of tasks on offer, scraped into the rows of
// the task list (one TaskRow per task, in page order).
//
//   std::vector<TaskRow> rows = task_rows_from_page(page);   // rows[0].row_number == "1"
//   Text failure = co_await refresh_task_list(flow);         // the list rebuilt from the service
//   Answer hall = co_await read_task_hall(flow);             // the same, with the whole answer
//   Answer hall = co_await fetch_task_hall(flow);            // or in two steps, the list emptied,
//   append_task_rows(flow.window, rows);                     // then filled
#pragma once

#include <string_view>
#include <vector>

#include "tasks/session/async.h"
#include "tasks/hosting/task_workflow.h"
#include "text/text_types.h"

namespace qtf {

// One row of the task list; the fields are the columns 0 to 4 of TaskColumn (task_columns.h).
struct TaskRow {
  Text row_number;  // "1", "2", ... in page order
  Text task_id;     // as found on the page, untrimmed; may be empty
  Text price;       // as found on the page; never empty
  Text reward;      // as found on the page; may be empty
  Text status;      // written by hosting; empty here
};

// The rows a task hall page holds: one per "task-title" piece (the head before the
// first marker included) that carries a non-empty price.
std::vector<TaskRow> task_rows_from_page(std::string_view page);

// Empties the list and fetches the task hall with the session. Unguarded: callers keep it
// from nesting.
Async<Answer> fetch_task_hall(TaskWorkflow& flow);
// Appends the rows to the list, with the statuses they have.
void append_task_rows(TaskWindow& window, const std::vector<TaskRow>& rows);
// fetch_task_hall, the page put on the clipboard and its rows appended. Returns the hall's
// answer.
Async<Answer> read_task_hall(TaskWorkflow& flow);
// read_task_hall, giving the hall request's status text, with its cause when libcurl gave
// one, when the service did not answer (Answer::service_failed), else empty.
Async<Text> refresh_task_list(TaskWorkflow& flow);
// That text of a hall answer.
Text hall_failure(const Answer& hall);

}  // namespace qtf
