// What the task workflow needs from the main window. The window layer implements
// it over the real widgets; memory_task_window.h keeps the same contract in memory.
// Rows and columns are those of task_columns.h.
#pragma once

#include <optional>
#include <string_view>

#include "tasks/hall/filter_box.h"
#include "tasks/status/hosting_status.h"
#include "tasks/watch/hosting_clock.h"
#include "tasks/watch/hosting_notice.h"
#include "tasks/session/login_state.h"
#include "tasks/grab/taken_task.h"
#include "text/text_types.h"

namespace qtf {

class TaskWindow {
 public:
  virtual ~TaskWindow() = default;

  // The task list. A hall read begins with begin_rows and ends with show_update: in
  // between, row_count and cell read the rows written since begin_rows, while the list on
  // screen keeps the rows it had; otherwise they read the rows shown. A row or column out
  // of range is ignored by set_cell and reads empty.
  virtual void begin_rows() = 0;
  // The hall did not come (no answer, an error, a page in its place): show_update keeps
  // the rows shown, marked as old with when they were read, for an empty list would look
  // like an empty hall.
  virtual void keep_old_rows() = 0;
  virtual int row_count() const = 0;
  // Appends a row whose column 0 is caption and whose other columns are empty.
  virtual void append_row(const Text& caption) = 0;
  virtual void set_cell(int row, int column, const Text& text) = 0;
  virtual Text cell(int row, int column) const = 0;

  virtual Text box_text(FilterBox box) const = 0;

  // The hosting timer, single-shot: armed, it fires once at the time given (of the clocks
  // the workflow counts in), at once when that has passed; arming it again moves that time.
  // A time further off than the timer holds fires early, and the workflow arms it again.
  virtual void arm_timer(HostingClock::time_point at) = 0;
  virtual void stop_timer() = 0;

  virtual void set_clipboard_text(const Text& text) = 0;

  // A button that needs a login was pressed while nobody is logged in: tell the worker.
  virtual void ask_for_login() = 0;
  // Tells the worker in the program's message box; returns when it is dismissed.
  virtual void show_message(const Text& text) = 0;
  // Writes value under key in the settings file, as given.
  virtual void save_filter_setting(std::string_view key, const Text& value) = 0;
  // The box of an edit refused while hosting runs is marked with its reason; nullopt
  // clears every mark.
  virtual void mark_refused_box(const std::optional<BoxRefusal>& refusal) = 0;

  // Hosting took a task and stopped: tell the worker, who may be looking elsewhere.
  virtual void report_task_taken(const TakenTask& task) = 0;
  // Hosting needs the worker: the session was lost, or the service is unreachable or back.
  virtual void report_hosting_notice(const HostingNotice& notice) = 0;
  // The session's login state changed (lost, or alive again): the login button shows the
  // account while logged in, else asks for a login.
  virtual void show_login(const LoginState& login) = 0;

  // A refresh or a tick ended: the rows written since begin_rows replace the list in one
  // update, and the last clipboard text and the hosting status reach the screen now, never
  // between one request and the next. Every caller that changes the list ends with it.
  virtual void show_update(const HostingStatus& status) = 0;
  // Hosting started or stopped while a refresh or a tick still runs: the status reaches
  // the screen now, the list waits for show_update.
  virtual void show_status(const HostingStatus& status) = 0;
};

}  // namespace qtf
