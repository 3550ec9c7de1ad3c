// The task workflow's view of the main window, over the real widgets.
//
//   WidgetTaskWindow tasks(window, system_clocks(), settings, taken_record_path, notices);
//   TaskWorkflow flow(tasks, session, system_clocks());
#pragma once

#include <QColor>
#include <array>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/notices/notice_sender.h"
#include "app/window/main_window.h"
#include "settings/settings.h"
#include "tasks/reminders/notice_text.h"
#include "tasks/hall/task_columns.h"
#include "tasks/hosting/task_window.h"

namespace qtf {

class WidgetTaskWindow : public TaskWindow {
 public:
  // The timer counts in clocks, the workflow's; the filter values are saved into settings.
  // An empty taken_record_path keeps no record of the tasks taken; notices go to every
  // channel of the list, none when it is empty.
  WidgetTaskWindow(MainWindow& window, const Clocks& clocks, Settings& settings, std::string taken_record_path = {},
                   NoticeSenders notices = {});

  // The list shown stays until show_update; the rows written meanwhile wait beside it.
  void begin_rows() override;
  // Old rows are greyed, with the time their read began.
  void keep_old_rows() override;
  int row_count() const override;
  void append_row(const Text& caption) override;
  void set_cell(int row, int column, const Text& text) override;
  Text cell(int row, int column) const override;
  Text box_text(FilterBox box) const override;
  void arm_timer(HostingClock::time_point at) override;
  void stop_timer() override;
  // While rows wait to be shown, the text waits with them: converting a whole page for the
  // clipboard costs more than a request on loopback.
  void set_clipboard_text(const Text& text) override;
  // "请您先登录栖桐坊" in the program's message box.
  void ask_for_login() override;
  void show_message(const Text& text) override;
  void save_filter_setting(std::string_view key, const Text& value) override;
  // A red frame and the reason as its tooltip, in place of the box's own tip.
  void mark_refused_box(const std::optional<BoxRefusal>& refusal) override;
  // Also highlights the task's row.
  void report_task_taken(const TakenTask& task) override;
  void report_hosting_notice(const HostingNotice& notice) override;
  void show_login(const LoginState& login) override;
  // Puts the rows written since begin_rows into the list widget, in one repaint, the
  // last text given since then on the clipboard, and the status into the status bar.
  void show_update(const HostingStatus& status) override;
  // The status bar, and 停止托管 enabled while hosting runs; hosting that runs again lets
  // go of the row of the last task taken.
  void show_status(const HostingStatus& status) override;

  // On every channel of the list, and in the taskbar.
  void tell_worker(const NoticeText& notice, NoticeUrgency urgency);
  // Whether a take just taken rings until acknowledged: its notice then offers 知道了.
  std::function<bool(const TakenTask&)> take_rings;
  // Each status shown, for what follows hosting's state (the system kept awake).
  std::function<void(const HostingStatus&)> status_shown;

 private:
  using Row = std::array<Text, kTaskColumnCount>;

  bool has_cell(int row, int column) const;
  void show_rows();
  void highlight_row(int row);

  MainWindow& window_;
  const Clocks& clocks_;
  Settings& settings_;
  std::string taken_record_path_;
  NoticeSenders notices_;
  // A rebuilt list is kept here until show_rows, so that filling it and writing its statuses
  // cost no widget work between one request of a tick and the next; unset, the widget holds
  // the rows.
  std::optional<std::vector<Row>> unshown_rows_;
  std::optional<Text> unshown_clipboard_text_;
  std::optional<int> unshown_taken_row_;
  bool keep_old_rows_ = false;
  std::time_t reading_at_ = 0;  // when the read under way began
  std::time_t read_at_ = 0;     // when that of the rows shown began
};

// The edit box behind a filter box.
QLineEdit& filter_edit(MainWindow& window, FilterBox box);
// Fills the four filter boxes from the settings.
void load_filter_settings(MainWindow& window, const Settings& settings);

}  // namespace qtf
