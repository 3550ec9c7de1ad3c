// What the task workflow needs from the main window. The window layer implements
// it over the real widgets; memory_task_window.h keeps the same contract in memory.
#pragma once

#include <string_view>

#include "tasks/hosting_health.h"
#include "tasks/login_state.h"
#include "text/text_types.h"

namespace qtf {

// The edit boxes of the hosting settings.
enum class FilterBox { kPriceLow, kPriceHigh, kMinReward, kPeriod };

// Each settings key and the box whose value it keeps, in load and save order.
struct FilterSettingKey {
  std::string_view key;
  FilterBox box;
};
inline constexpr FilterSettingKey kFilterSettingKeys[] = {
    {"je1", FilterBox::kPriceLow},
    {"je2", FilterBox::kPriceHigh},
    {"yj", FilterBox::kMinReward},
    {"pl", FilterBox::kPeriod},
};

// Columns of a TaskRow in the task list.
enum TaskColumn { kRowNumberColumn = 0, kTaskIdColumn = 1, kPriceColumn = 2, kRewardColumn = 3, kStatusColumn = 4 };
inline constexpr int kTaskColumnCount = 5;
// Titles of the columns that name a task, also used where a task is told of.
inline constexpr std::string_view kTaskIdTitle = "\xC8\xCE\xCE\xF1" "id";                // 任务id
inline constexpr std::string_view kPriceTitle = "\xC8\xCE\xCE\xF1\xBC\xDB\xB8\xF1";  // 任务价格
inline constexpr std::string_view kRewardTitle = "\xD0\xFC\xC9\xCD\xBD\xF0\xB6\xEE";  // 悬赏金额

// The longest period the hosting timer holds, in milliseconds.
inline constexpr long long kLongestTimerPeriod = 2147483647;

// A task that hosting took, as its row showed it (code page 936 texts).
struct TakenTask {
  Text task_id, price, reward;
  Text buyer_label;  // what followed "成功抢到任务-----" in the status

  bool operator==(const TakenTask&) const = default;
};

class TaskWindow {
 public:
  virtual ~TaskWindow() = default;

  // The task list. A row or column out of range is ignored by set_cell and reads empty.
  virtual void delete_all_rows() = 0;
  virtual int row_count() const = 0;
  // Appends a row whose column 0 is caption and whose other columns are empty.
  virtual void append_row(const Text& caption) = 0;
  virtual void set_cell(int row, int column, const Text& text) = 0;
  virtual Text cell(int row, int column) const = 0;

  virtual Text box_text(FilterBox box) const = 0;

  // The hosting timer: the same value leaves it untouched, 0 or less stops it, another
  // value restarts it a full period from now; longer periods are cut to kLongestTimerPeriod.
  virtual void set_timer_period(long long milliseconds) = 0;

  virtual void set_clipboard_text(const Text& text) = 0;

  // A button that needs a login was pressed while nobody is logged in: tell the worker.
  virtual void ask_for_login() = 0;
  // Tells the worker in the program's message box; returns when it is dismissed.
  virtual void show_message(const Text& text) = 0;
  // Writes value under key in the settings file, as given.
  virtual void save_filter_setting(std::string_view key, const Text& value) = 0;

  // Hosting took a task and stopped: tell the worker, who may be looking elsewhere.
  virtual void report_task_taken(const TakenTask& task) = 0;
  // Hosting needs the worker: the session was lost, or the service is unreachable or back.
  virtual void report_hosting_notice(const HostingNotice& notice) = 0;
  // The session's login state changed (lost, or alive again): the login button shows the
  // account while logged in, else asks for a login.
  virtual void show_login(const LoginState& login) = 0;

  // A refresh or a tick ended: the rows written since delete_all_rows, the last clipboard
  // text and the hosting status reach the screen now, never between one request and the
  // next. Every caller that changes the list ends with it.
  virtual void show_update(const HostingStatus& status) = 0;
  // Hosting started or stopped while a refresh or a tick still runs: the status reaches
  // the screen now, the list waits for show_update.
  virtual void show_status(const HostingStatus& status) = 0;
};

}  // namespace qtf
