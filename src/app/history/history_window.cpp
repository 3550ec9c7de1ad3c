/*
 * Shows the task history in a window: totals for today and this week, a table of days, two charts
 * and two CSV exports. Data flows through reload(), which opens one HistoryReader, keeps the
 * table's rows in shown_days_ for show_days(), and passes the hourly counts straight to
 * show_hours(). Showing the window reloads at once, while reload_soon() spaces out further
 * requests with a timer. The days export writes shown_days_ as last loaded, whereas the tries
 * export reads the history again. A SqliteError from either path ends as text in a label.
 */
#include "app/history/history_window.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineSeries>
#include <QShortcut>
#include <QStandardPaths>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <fstream>

#include "app/history/history_window_texts.h"
#include "history/history_csv.h"
#include "history/local_day.h"
#include "history/sqlite_connection.h"
#include "widgets/program_icon.h"
#include "widgets/shown_text.h"
#include "widgets/system_texts.h"
#include "widgets/window_frame.h"

namespace qtf {
namespace {

// Least time in milliseconds between the start of the last reload and one made through
// reload_soon(); showEvent() does not wait for it.
constexpr int kReloadSpacingMs = 1000;

// The counts of a day, in the order of the table's columns after the date, and the
// chart's bar sets.
struct DayCount {
  std::string_view title;
  // Pointer to member, so show_days() can read any of the counts from a row with day.*count.count.
  int HistoryDay::*count;
};
// The order here fixes the table headers, the cells and the bar sets together; an entry added here
// appears in all three and moves the reward and hosting time columns right.
constexpr DayCount kDayCounts[] = {{kHistorySeenTitle, &HistoryDay::seen},
                                   {kHistoryPassedTitle, &HistoryDay::passed},
                                   {kHistoryTriedTitle, &HistoryDay::tried},
                                   {kHistoryLostTitle, &HistoryDay::lost},
                                   {kHistoryTakenTitle, &HistoryDay::taken}};
// Column 0 is the date, so with five counts in columns 1 to 5 the reward lands in column 6 and the
// hosting time in column 7.
constexpr int kRewardTableColumn = 1 + std::size(kDayCounts);
constexpr int kHostingTimeTableColumn = kRewardTableColumn + 1;

QTableWidget* make_days_table(QWidget* parent) {
  auto* table = new QTableWidget(0, kHostingTimeTableColumn + 1, parent);
  table->setObjectName(QStringLiteral("history_days_table"));
  QStringList titles{shown_text(kHistoryDateTitle)};
  for (const DayCount& count : kDayCounts) titles << shown_text(count.title);
  titles << shown_text(kHistoryRewardTitle) << shown_text(kHistoryHostingTimeTitle);
  table->setHorizontalHeaderLabels(titles);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  return table;
}

QChartView* make_chart_view(QWidget* parent, const char* name, std::string_view title) {
  auto* chart = new QChart;
  chart->setTitle(shown_text(title));
  chart->legend()->setAlignment(Qt::AlignBottom);
  auto* view = new QChartView(chart, parent);
  view->setObjectName(QString::fromUtf8(name));
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumHeight(160);  // both charts and the table within a 600-pixel screen
  return view;
}

// The chart's one bar series along categories, counted on a value axis from 0, in place
// of what it showed before; category labels at label_angle degrees, never cut.
void show_bars(QChart& chart, const QList<QBarSet*>& sets, const QStringList& categories, int highest,
               int label_angle) {
  chart.removeAllSeries();
  // removeAxis() hands ownership back to the caller, hence the delete; removeAllSeries() has
  // already deleted the series. This also clears the line's two extra axes that show_hours() adds,
  // which would otherwise pile up with every reload.
  for (QAbstractAxis* axis : chart.axes()) {
    chart.removeAxis(axis);
    delete axis;
  }
  auto* series = new QBarSeries;
  series->setBarWidth(0.9);
  series->append(sets);
  // The chart must own the series and each axis before attachAxis() can join them, so the add
  // calls come first.
  chart.addSeries(series);
  auto* x = new QBarCategoryAxis;
  x->append(categories);
  x->setLabelsAngle(label_angle);
  x->setTruncateLabels(false);
  chart.addAxis(x, Qt::AlignBottom);
  series->attachAxis(x);
  auto* y = new QValueAxis;
  show_counts(*y, highest);
  chart.addAxis(y, Qt::AlignLeft);
  series->attachAxis(y);
}

QTableWidgetItem* number_item(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

Text count_text(std::string_view title, int count) { return Text(title) + ' ' + std::to_string(count); }

// "出现 40，抢到 3，佣金 10.50，托管 12:00:00"
Text totals_text(const HistoryDay& total) {
  const Text comma(kHistoryListComma);
  // The pieces are joined as Text and converted for display later by the caller; the hosting time
  // can be mixed in through toStdString() because it holds only ASCII characters.
  return count_text(kHistorySeenTitle, total.seen) + comma + count_text(kHistoryTakenTitle, total.taken) + comma + Text(kHistoryRewardTitle) +
         ' ' + reward_text(total.reward) + comma + Text(kHistoryHostingTimeTitle) + ' ' +
         hosting_time_text(total.hosting_seconds).toStdString();
}

}  // namespace

// Picks the smallest step of the form 1, 2 or 5 times a power of ten that covers highest in at
// most five intervals, then rounds the range up to a whole step. For 37 the steps 1, 2 and 5 reach
// only 5, 10 and 25, so the step becomes 10 and the axis runs from 0 to 40. Whole steps keep the
// "%d" labels exact.
void show_counts(QValueAxis& axis, int highest) {
  int step = 1;
  for (int scale = 1; highest > 5 * step; scale *= 10) {
    for (const int factor : {1, 2, 5}) {
      step = factor * scale;
      if (highest <= 5 * step) break;
    }
  }
  // With highest 0 the rounding gives 0, so the maximum of 1 keeps the axis from having an empty
  // range.
  axis.setRange(0, std::max(1, (highest + step - 1) / step * step));
  axis.setTickType(QValueAxis::TicksDynamic);
  axis.setTickAnchor(0);
  axis.setTickInterval(step);
  axis.setLabelFormat(QStringLiteral("%d"));
}

// Hours are neither padded nor wrapped at 24, since a total may span many days: 3661 gives
// "1:01:01" and 360000 gives "100:00:00".
QString hosting_time_text(std::int64_t seconds) {
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600)
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

HistoryWindow::HistoryWindow(std::string history_path, const Clocks& clocks, QWidget* parent)
    : QWidget(parent, Qt::Window), history_path_(std::move(history_path)), clocks_(clocks) {
  setObjectName(QStringLiteral("HistoryWindow"));
  setWindowTitle(shown_text(kHistoryCaption));
  setWindowIcon(program_icon());

  summary_label = new QLabel(this);
  summary_label->setObjectName(QStringLiteral("history_summary_label"));
  summary_label->setTextFormat(Qt::PlainText);
  days_table = make_days_table(this);
  days_chart = make_chart_view(this, "history_days_chart", kHistoryDaysChartTitle);
  hours_chart = make_chart_view(this, "history_hours_chart", kHistoryHoursChartTitle);
  hours_chart->chart()->legend()->hide();
  export_days_button = new QPushButton(shown_text(kHistoryExportDaysCaption), this);
  export_days_button->setObjectName(QStringLiteral("export_days_button"));
  export_tries_button = new QPushButton(shown_text(kHistoryExportTriesCaption), this);
  export_tries_button->setObjectName(QStringLiteral("export_tries_button"));
  export_label = new QLabel(this);
  export_label->setObjectName(QStringLiteral("export_label"));
  export_label->setTextFormat(Qt::PlainText);

  auto* exports = new QHBoxLayout;
  exports->addWidget(export_days_button);
  exports->addWidget(export_tries_button);
  exports->addWidget(export_label, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary_label);
  layout->addWidget(days_table, 4);
  layout->addWidget(days_chart, 5);
  layout->addWidget(hours_chart, 4);
  layout->addLayout(exports);
  place_over(*this, {1000, 900}, minimumSizeHint(),
             parent ? std::optional(parent->window()->frameGeometry()) : std::nullopt);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);

  // Kept as a replaceable callable so that export_csv() does not depend on the dialog itself; an
  // empty result means the user cancelled.
  choose_file = [this](const QString& suggested) {
    return QFileDialog::getSaveFileName(this, windowTitle(), suggested, QStringLiteral("CSV (*.csv)"));
  };
  reload_timer_.setSingleShot(true);
  connect(&reload_timer_, &QTimer::timeout, this, &HistoryWindow::reload);
  connect(export_days_button, &QPushButton::clicked, this, [this] {
    export_csv(kHistoryDaysFilePrefix, [this](const std::string& path) {
      return static_cast<bool>(std::ofstream(path, std::ios::binary) << days_csv(shown_days_, CsvReader::kPeople));
    });
  });
  connect(export_tries_button, &QPushButton::clicked, this, [this] {
    export_csv(kHistoryTriesFilePrefix, [this](const std::string& path) {
      std::ofstream out(path, std::ios::binary);
      write_tries_csv(HistoryReader(history_path_), out, CsvReader::kPeople);
      // Flushing before the test makes a failure to write out buffered bytes count as a failed
      // export.
      return static_cast<bool>(out.flush());
    });
  });
}

// Catches up on whatever reload_soon() ignored while the window was hidden.
void HistoryWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  reload();
}

// Requests are dropped while the window is hidden, because showEvent() reloads anyway, and while
// the timer runs, because the pending reload will cover them. A request 300 ms after the last
// reload starts the timer for the remaining 700 ms; one after a full second, or before any reload,
// is served at once.
void HistoryWindow::reload_soon() {
  if (!isVisible() || reload_timer_.isActive()) return;
  const qint64 since = since_reload_.isValid() ? since_reload_.elapsed() : kReloadSpacingMs;
  if (since >= kReloadSpacingMs) {
    reload();
  } else {
    reload_timer_.start(static_cast<int>(kReloadSpacingMs - since));
  }
}

void HistoryWindow::reload() {
  // A direct reload makes a pending one redundant, so the timer is cancelled and the spacing is
  // counted from here.
  reload_timer_.stop();
  since_reload_.start();
  // The clock is read once so that every range below refers to the same day, even if midnight
  // passes during the load.
  const std::time_t now = clocks_.wall_now();
  // One less than the window's length, because today is itself one of the days.
  const std::time_t first = local_day_start_before(now, kHistoryWindowDays - 1);
  const std::time_t monday = week_start(now);
  try {
    const HistoryReader history(history_path_);
    shown_days_ = calendar_days(history.days(local_day(std::min(first, monday)), local_day(now)), first, now);
    const std::vector<HistoryDay> week = history.days(local_day(monday), local_day(now));
    show_hours(history.first_seen_hours(local_day_start_before(now, kHoursChartDays - 1), next_local_day_start(now)));
    const std::vector<HistoryDay> today = history.days(local_day(now), local_day(now));
    // Today's rows are summed like the week's rather than indexed, so an empty list needs no
    // special case.
    summary_label->setText(shown_text(Text(kHistoryTodayLabel) + totals_text(total_of(today)) + Text(kHistoryPartSeparator) +
                                      Text(kHistoryThisWeekLabel) + totals_text(total_of(week))));
  } catch (const SqliteError& error) {
    // The rows are rebuilt from no records over the same dates, so neither the table nor the days
    // export keeps figures from before the failure. show_days() below runs in both cases.
    shown_days_ = calendar_days({}, first, now);
    summary_label->setText(QString::fromStdString(error.what()));
  }
  show_days();
}

void HistoryWindow::show_days() {
  days_table->setRowCount(static_cast<int>(shown_days_.size()));
  QList<QBarSet*> sets;
  for (const DayCount& count : kDayCounts) sets.append(new QBarSet(shown_text(count.title)));
  QStringList categories;
  int highest = 0;
  for (int row = 0; row < days_table->rowCount(); ++row) {
    const HistoryDay& day = shown_days_[static_cast<std::size_t>(row)];
    days_table->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(day.date)));
    // column counts from 1 past the date, so sets[column - 1] is the bar set made from the same
    // kDayCounts entry.
    for (int column = 1; const DayCount& count : kDayCounts) {
      const int value = day.*count.count;
      days_table->setItem(row, column, number_item(QString::number(value)));
      sets[column - 1]->append(value);
      highest = std::max(highest, value);
      ++column;
    }
    days_table->setItem(row, kRewardTableColumn, number_item(QString::fromStdString(reward_text(day.reward))));
    days_table->setItem(row, kHostingTimeTableColumn, number_item(hosting_time_text(day.hosting_seconds)));
    // Drops the year and its dash, so "2024-03-07" becomes "03-07"; substr() would throw on a date
    // shorter than five characters.
    categories << QString::fromStdString(day.date.substr(5));  // MM-DD
  }
  show_bars(*days_chart->chart(), sets, categories, highest, -90);
  days_table->scrollToBottom();
}

void HistoryWindow::show_hours(const std::array<int, 24>& hours) {
  auto* set = new QBarSet(shown_text(kHistoryNewTasksLabel));
  QStringList categories;
  for (int hour = 0; hour < 24; ++hour) {
    set->append(hours[static_cast<std::size_t>(hour)]);
    categories << QString::number(hour);
  }
  QChart& chart = *hours_chart->chart();
  // Must come before the line is added below, since show_bars() removes every series and axis of
  // the chart.
  show_bars(chart, {set}, categories, *std::max_element(hours.begin(), hours.end()), 0);
  // Both an unset callback and an empty result mean there is no plan: the bars then stand alone
  // and the legend stays hidden, as it has nothing to tell apart.
  const std::optional<std::array<double, 24>> planned = planned_requests ? planned_requests() : std::nullopt;
  chart.legend()->setVisible(planned.has_value());
  if (!planned) return;
  // On an axis of its own at the right: requests an hour run to thousands, tasks to tens.
  auto* line = new QLineSeries;
  line->setName(shown_text(kHistoryPlannedRequestsLabel));
  for (int hour = 0; hour < 24; ++hour) line->append(hour, (*planned)[static_cast<std::size_t>(hour)]);
  chart.addSeries(line);
  auto* at_hour = new QValueAxis;
  // The hidden axis is 24 units wide and starts half a unit early, so each point falls on the
  // middle of its hour's bar: hour 6 lies at 6.5/24 of the width, the centre of the seventh
  // category.
  at_hour->setRange(-0.5, 23.5);
  at_hour->setVisible(false);
  chart.addAxis(at_hour, Qt::AlignBottom);
  line->attachAxis(at_hour);
  auto* requests = new QValueAxis;
  // Leaves a tenth of headroom above the peak, so 2000 gives a top of 2200; the floor of 1 keeps a
  // plan of all zeros from producing an empty range.
  requests->setRange(0, std::max(1.0, *std::max_element(planned->begin(), planned->end()) * 1.1));
  requests->setLabelFormat(QStringLiteral("%.0f"));
  chart.addAxis(requests, Qt::AlignRight);
  line->attachAxis(requests);
}

// Shared by both export buttons: it asks for the path and reports the outcome, while write
// produces the content. A false result and a SqliteError thrown by write lead to the same message,
// and cancelling leaves the label as it was.
void HistoryWindow::export_csv(std::string_view name, const std::function<bool(const std::string& path)>& write) {
  // In the documents folder, dated: exports of other days stay beside it.
  const QString suggested = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/') +
                            shown_text(Text(name) + local_day(clocks_.wall_now()) + ".csv");
  const QString path = choose_file(suggested);
  if (path.isEmpty()) return;
  bool written = false;
  try {
    // The standard streams take a byte path, so the name is converted to the encoding Qt uses for
    // file names.
    written = write(QFile::encodeName(path).toStdString());
  } catch (const SqliteError&) {
    written = false;
  }
  // The path is appended after shown_text() because it is already a QString; only the message is
  // Text and needs converting.
  export_label->setText(shown_text(Text(written ? kHistoryExportedTo : kHistoryCannotWriteFile)) + path);
}

}  // namespace qtf
