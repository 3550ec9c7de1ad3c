#include "app/window/widget_task_window.h"

#include <QApplication>
#include <QClipboard>
#include <utility>

#include "app/login/login_flow.h"
#include "app/window/warning_colour.h"
#include "widgets/show_message.h"
#include "widgets/shown_text.h"
#include "widgets/system_texts.h"
#include "tasks/reminders/notice_text.h"
#include "tasks/grab/taken_record.h"
#include "text/text_ops.h"

namespace qtf {

WidgetTaskWindow::WidgetTaskWindow(MainWindow& window, const Clocks& clocks, Settings& settings,
                                   std::string taken_record_path, NoticeSenders notices)
    : window_(window),
      clocks_(clocks),
      settings_(settings),
      taken_record_path_(std::move(taken_record_path)),
      notices_(std::move(notices)) {}

void WidgetTaskWindow::begin_rows() {
  unshown_rows_.emplace();
  keep_old_rows_ = false;
  reading_at_ = clocks_.wall_now();
}

void WidgetTaskWindow::keep_old_rows() { keep_old_rows_ = unshown_rows_.has_value(); }

int WidgetTaskWindow::row_count() const {
  return unshown_rows_ ? static_cast<int>(unshown_rows_->size()) : window_.task_list->task_rows();
}

void WidgetTaskWindow::append_row(const Text& caption) {
  if (unshown_rows_) {
    unshown_rows_->emplace_back()[kRowNumberColumn] = caption;
    return;
  }
  window_.task_list->append_task_row(shown_text(caption));
}

void WidgetTaskWindow::set_cell(int row, int column, const Text& text) {
  if (!has_cell(row, column)) return;
  if (unshown_rows_) {
    (*unshown_rows_)[row][column] = text;
    return;
  }
  window_.task_list->set_cell(window_.task_list->shown_row(row), column, shown_text(text));
}

Text WidgetTaskWindow::cell(int row, int column) const {
  if (!has_cell(row, column)) return Text();
  if (unshown_rows_) return (*unshown_rows_)[row][column];
  const QTableWidgetItem* item = window_.task_list->item(window_.task_list->shown_row(row), column);
  return item ? text_of(item->text()) : Text();
}

bool WidgetTaskWindow::has_cell(int row, int column) const {
  return row >= 0 && row < row_count() && column >= 0 && column < kTaskColumnCount;
}

void WidgetTaskWindow::show_rows() {
  if (unshown_clipboard_text_) QApplication::clipboard()->setText(shown_text(*unshown_clipboard_text_));
  unshown_clipboard_text_.reset();
  if (!unshown_rows_) return;
  TaskList& list = *window_.task_list;
  list.setUpdatesEnabled(false);
  if (std::exchange(keep_old_rows_, false)) {
    list.show_rows_as_old(read_at_);
  } else {
    list.show_rows(*unshown_rows_);
    read_at_ = reading_at_;
  }
  unshown_rows_.reset();
  if (unshown_taken_row_) highlight_row(*unshown_taken_row_);
  unshown_taken_row_.reset();
  list.setUpdatesEnabled(true);
}

void WidgetTaskWindow::highlight_row(int row) {
  if (unshown_rows_) {
    unshown_taken_row_ = row;
    return;
  }
  window_.task_list->hold_taken_row(row);
}

Text WidgetTaskWindow::box_text(FilterBox box) const { return text_of(filter_edit(window_, box).text()); }

void WidgetTaskWindow::arm_timer(HostingClock::time_point at) { window_.hosting_timer->arm_in(at - clocks_.now()); }

void WidgetTaskWindow::stop_timer() { window_.hosting_timer->stop(); }

void WidgetTaskWindow::set_clipboard_text(const Text& text) {
  if (unshown_rows_) {
    unshown_clipboard_text_ = text;
  } else {
    QApplication::clipboard()->setText(shown_text(text));
  }
}

void WidgetTaskWindow::ask_for_login() { qtf::show_message(kPleaseLogIn); }

void WidgetTaskWindow::show_message(const Text& text) { qtf::show_message(text); }

void WidgetTaskWindow::save_filter_setting(std::string_view key, const Text& value) {
  settings_.set_filter_setting(key, value);
}

void WidgetTaskWindow::mark_refused_box(const std::optional<BoxRefusal>& refusal) {
  for (const FilterSettingKey& setting : kFilterSettingKeys) {
    QLineEdit& edit = filter_edit(window_, setting.box);
    // The box's own tip, kept the first time a mark takes its place.
    if (!edit.property("own_tip").isValid()) edit.setProperty("own_tip", edit.toolTip());
    const bool refused = refusal && refusal->box == setting.box;
    edit.setToolTip(refused ? shown_text(refusal->message) : edit.property("own_tip").toString());
    edit.setStyleSheet(refused ? QStringLiteral("QLineEdit { border: 2px solid %1; }")
                                     .arg(warning_colour(edit.palette()).name())
                               : QString());
  }
}

void WidgetTaskWindow::report_task_taken(const TakenTask& task) {
  for (int row = 0; row < row_count(); ++row) {
    if (trim(cell(row, kTaskIdColumn)) == task.task_id) {
      highlight_row(row);
      break;
    }
  }
  record_taken_task(taken_record_path_, task, clocks_.wall_now());
  NoticeText notice = notice_text(task);
  notice.acknowledgeable = take_rings && take_rings(task);
  tell_worker(notice, NoticeUrgency::kCritical);
}

void WidgetTaskWindow::report_hosting_notice(const HostingNotice& notice) {
  tell_worker(notice_text(notice), notice_needs_worker(notice) ? NoticeUrgency::kCritical : NoticeUrgency::kNormal);
}

void WidgetTaskWindow::tell_worker(const NoticeText& notice, NoticeUrgency urgency) {
  notices_.send(notice, urgency);
  QApplication::alert(&window_);
}

void WidgetTaskWindow::show_login(const LoginState& login) { show_login_caption(*window_.login_button, login); }

void WidgetTaskWindow::show_update(const HostingStatus& status) {
  // Rows come first: show_rows() may start holding a taken row, and show_status() then lets it go
  // if the status says hosting runs.
  show_rows();
  show_status(status);
}

void WidgetTaskWindow::show_status(const HostingStatus& status) {
  window_.show_hosting_status(status);
  const bool hosting = hosting_runs(status);
  window_.stop_hosting_button->setEnabled(hosting_armed(status.state));
  if (hosting) window_.task_list->release_taken_row();
  if (status_shown) status_shown(status);
}

QLineEdit& filter_edit(MainWindow& window, FilterBox box) {
  switch (box) {
    case FilterBox::kPriceLow: return *window.price_low_box;
    case FilterBox::kPriceHigh: return *window.price_high_box;
    case FilterBox::kMinReward: return *window.min_reward_box;
    case FilterBox::kPeriod: break;
  }
  // kPeriod leaves the switch by its break, so a value that matches no case also gets a valid box.
  return *window.period_box;
}

void load_filter_settings(MainWindow& window, const Settings& settings) {
  for (const FilterSettingKey& setting : kFilterSettingKeys)
    filter_edit(window, setting.box).setText(shown_text(settings.filter_setting(setting.key)));
}

}  // namespace qtf
