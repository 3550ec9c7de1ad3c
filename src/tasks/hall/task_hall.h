// The task hall: the service's page of tasks on offer, scraped into the rows of
// the task list (one TaskRow per task, in page order).
//
//   Answer hall = co_await fetch_task_hall(session);
//   std::vector<TaskRow> rows = task_rows_from_page(hall.page);   // rows[0].row_number == "1"
#pragma once

#include <string_view>
#include <vector>

#include "tasks/session/async.h"
#include "tasks/session/service_session.h"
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

// The task hall as the session's service answers it.
Async<Answer> fetch_task_hall(ServiceSession& session);
// The hall request's status text, with its cause when libcurl gave one, when the service
// did not answer (Answer::service_failed); else empty.
Text hall_failure(const Answer& hall);

}  // namespace qtf
