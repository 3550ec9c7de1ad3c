// The window 托管记录: what hosting did per local day over the last 30 days, as a table
// and a bar chart (one bar per day for each count), the hours of the day at which new
// tasks were first seen over the last 7 days, today's and this week's totals (a week
// starts on Monday), and the days shown and every try saved as CSV for a spreadsheet. It
// opens over the main window, inside the screen; Esc closes it.
// It reads the history beside the writer and never on a tick's path: reload_soon, called
// when the store has written a tick, that is just after the tick ended, reads then, at
// most once a second and only while the window is shown.
//
//   auto* history = new HistoryWindow(history_path(user), system_clocks(), &main_window);
//   history->show();                  // read at once
//   history->reload_soon();           // after each write of the store
#pragma once

#include <QChartView>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QValueAxis>
#include <QWidget>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_reader.h"
#include "tasks/watch/hosting_clock.h"

namespace qtf {

// Days in the table and the chart, today included.
inline constexpr int kHistoryWindowDays = 30;
// Days of the hours chart, today included.
inline constexpr int kHoursChartDays = 7;

class HistoryWindow : public QWidget {
  Q_OBJECT
 public:
  // A window of its own that goes with parent.
  // Today is the local day of clocks' wall time.
  HistoryWindow(std::string history_path, const Clocks& clocks, QWidget* parent);

  // Reads the history again and shows it.
  void reload();
  // While the window is shown: a reload now, or, when the last one is less than a second
  // old, a second after it; calls meanwhile add none.
  Q_INVOKABLE void reload_soon();

  // The days shown, oldest first, one per calendar day.
  const std::vector<HistoryDay>& shown_days() const { return shown_days_; }

  // Where an export goes, asked of the worker from a path suggested in the documents
  // folder, e.g. ~/Documents/托管记录-每日-2027-01-03.csv; empty: nowhere.
  std::function<QString(const QString& suggested)> choose_file;
  // The hall requests hosting plans for each hour of today, drawn beside the tasks seen per
  // hour; unset or nullopt: none drawn.
  std::function<std::optional<std::array<double, 24>>()> planned_requests;

  QLabel* summary_label;        // today and this week, or why the history could not be read
  QTableWidget* days_table;     // a row per day, oldest first
  QChartView* days_chart;       // a bar set per count, a bar per day
  QChartView* hours_chart;      // new tasks by the hour of the day they were first seen
  QPushButton* export_days_button;
  QPushButton* export_tries_button;
  QLabel* export_label;         // where the last export went

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void show_days();
  void show_hours(const std::array<int, 24>& hours);
  // A CSV for people, its file named name and the date.
  void export_csv(std::string_view name, const std::function<bool(const std::string& path)>& write);

  std::string history_path_;
  const Clocks& clocks_;
  std::vector<HistoryDay> shown_days_;
  QTimer reload_timer_;
  QElapsedTimer since_reload_;
};

// "2:05:09": hours, minutes, seconds.
QString hosting_time_text(std::int64_t seconds);
// Counts on axis from 0 in whole steps of 1, 2 or 5 times a power of ten, five at most, up
// to highest or just above it; 0 to 1 when nothing was counted.
void show_counts(QValueAxis& axis, int highest);

}  // namespace qtf
