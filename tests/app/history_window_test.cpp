// 托管记录 over real widgets (QT_QPA_PLATFORM=offscreen): a seeded history shown as the
// store counts it, exported as the command line prints it, and the window kept up to date
// while the program hosts against the simulator.
#include <gtest/gtest.h>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QLineSeries>
#include <QStandardPaths>
#include <QTest>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QValueAxis>
#include <array>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/history/history_window.h"
#include "app/shell/program.h"
#include "history/history_csv.h"
#include "history/history_reader.h"
#include "history/history_store.h"
#include "history/history_trouble_text.h"
#include "hosting_setup.h"
#include "site_simulator.h"
#include "testing/local_wall_time.h"
#include "testing/scoped_environment.h"
#include "testing/manual_clocks.h"
#include "testing/temp_dir.h"
#include "widgets/shown_text.h"
#include "window_test_guard.h"

namespace qtf {
namespace {

// A wall time of 2026 in the zone in force.
std::time_t local(int month, int day, int hour, int minute, int second) {
  return local_wall_time(2026, month, day, hour, minute, second);
}

SeenTask task(const char* id, bool passed) { return {.task_id = id, .price = "15.00", .reward = "1.00", .passed = passed}; }

TaskTry attempt(std::time_t at, const char* id, TryOutcome outcome, const char* reward = "1.00") {
  return {.at = at, .task_id = id, .price = "15.00", .reward = reward, .outcome = outcome};
}

TickRecord tick(std::time_t at, std::vector<SeenTask> seen, std::vector<TaskTry> tries) {
  return {.started_at = at, .duration_ms = 100, .seen = std::move(seen), .tries = std::move(tries)};
}

// Five days of March and April 2026, the first of them a day before the 30 shown.
void seed(const std::string& path) {
  HistoryStore store(path, {}, [] { return local(4, 1, 15, 0, 0); });
  store.tick_ended(tick(local(3, 2, 10, 0, 0), {task("X1", true)},
                        {attempt(local(3, 2, 10, 0, 0), "X1", TryOutcome::kTaken, "9.99")}));
  store.hosting_started(local(3, 3, 10, 0, 0), 1000);
  store.tick_ended(tick(local(3, 3, 10, 0, 5), {task("A1", true), task("A2", false)},
                        {attempt(local(3, 3, 10, 0, 5), "A1", TryOutcome::kLostToOther)}));
  store.hosting_stopped(local(3, 3, 10, 30, 0), HostingStopReason::kWorker);
  store.tick_ended(tick(local(3, 29, 9, 0, 0), {task("B1", true), task("B2", true)},
                        {attempt(local(3, 29, 9, 0, 0), "B1", TryOutcome::kRefused),
                         attempt(local(3, 29, 9, 0, 1), "B2", TryOutcome::kTaken, "3.50")}));
  store.hosting_started(local(3, 30, 8, 0, 0), 1000);
  store.tick_ended(tick(local(3, 30, 8, 15, 0), {task("C1", true)},
                        {attempt(local(3, 30, 8, 15, 0), "C1", TryOutcome::kTaken, "12.00")}));
  store.hosting_stopped(local(3, 30, 8, 15, 0), HostingStopReason::kTaskTaken);
  store.tick_ended(tick(local(4, 1, 14, 20, 0), {task("D1", true), task("D2", true), task("D3", false)},
                        {attempt(local(4, 1, 14, 20, 0), "D1", TryOutcome::kLostToOther),
                         attempt(local(4, 1, 14, 20, 0), "D2", TryOutcome::kLostToOther)}));
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

QBarSeries* bar_series(QChartView& view) {
  const QList<QAbstractSeries*> series = view.chart()->series();
  return series.size() == 1 ? qobject_cast<QBarSeries*>(series.front()) : nullptr;
}

class HistoryWindowTest : public ::testing::Test {
 protected:
  WindowTestGuard guard_;
  TempDir dir_;
};

TEST_F(HistoryWindowTest, TableChartsAndExportsEqualTheStoresCounts) {
  const ScopedEnvironment zone("TZ", kBerlin);
  const std::string path = dir_.file("history.sqlite");
  seed(path);
  const ManualClocks clocks(local(4, 1, 15, 0, 0));
  HistoryWindow window(path, clocks, nullptr);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  // The table: 30 days, the store's counts on the days it has, zeros on the others.
  const std::vector<std::vector<QString>> active = {
      {"2026-03-03", "2", "1", "1", "1", "0", "0.00", "0:30:00"},
      {"2026-03-29", "2", "2", "2", "0", "1", "3.50", "0:00:00"},
      {"2026-03-30", "1", "1", "1", "0", "1", "12.00", "0:15:00"},
      {"2026-04-01", "3", "2", "2", "2", "0", "0.00", "0:00:00"},
  };
  QTableWidget& table = *window.days_table;
  ASSERT_EQ(table.rowCount(), kHistoryWindowDays);
  EXPECT_EQ(table.item(0, 0)->text(), "2026-03-03");
  EXPECT_EQ(table.item(kHistoryWindowDays - 1, 0)->text(), "2026-04-01");
  std::size_t next_active = 0;
  for (int row = 0; row < table.rowCount(); ++row) {
    std::vector<QString> cells;
    for (int column = 0; column < table.columnCount(); ++column) cells.push_back(table.item(row, column)->text());
    SCOPED_TRACE(cells[0].toStdString());
    if (next_active < active.size() && cells[0] == active[next_active][0]) {
      EXPECT_EQ(cells, active[next_active++]);
    } else {
      EXPECT_EQ(cells, (std::vector<QString>{cells[0], "0", "0", "0", "0", "0", "0.00", "0:00:00"}));
    }
  }
  EXPECT_EQ(next_active, active.size());
  EXPECT_EQ(window.summary_label->text(),
            QString::fromUtf8("今天：出现 3，抢到 0，佣金 0.00，托管时长 0:00:00 · "
                              "本周（周一起）：出现 4，抢到 1，佣金 12.00，托管时长 0:15:00"));

  // The day chart: a bar per day shown in each count's set, as tall as the table says.
  QBarSeries* days = bar_series(*window.days_chart);
  ASSERT_NE(days, nullptr);
  ASSERT_EQ(days->count(), 5);
  for (int set = 0; set < days->count(); ++set) {
    SCOPED_TRACE(set);
    QBarSet& bars = *days->barSets()[set];
    EXPECT_EQ(bars.label(), table.horizontalHeaderItem(set + 1)->text());
    ASSERT_EQ(bars.count(), kHistoryWindowDays);
    for (int day = 0; day < kHistoryWindowDays; ++day) EXPECT_EQ(bars.at(day), table.item(day, set + 1)->text().toInt());
  }
  const auto* dates = qobject_cast<QBarCategoryAxis*>(window.days_chart->chart()->axes(Qt::Horizontal).front());
  ASSERT_NE(dates, nullptr);
  EXPECT_EQ(dates->count(), kHistoryWindowDays);

  // The hours chart: new tasks of the last 7 days by the hour they were first seen.
  QBarSeries* hours = bar_series(*window.hours_chart);
  ASSERT_NE(hours, nullptr);
  ASSERT_EQ(hours->count(), 1);
  std::vector<qreal> expected_hours(24, 0);
  expected_hours[8] = 1;   // C1
  expected_hours[9] = 2;   // B1, B2
  expected_hours[14] = 3;  // D1, D2, D3
  std::vector<qreal> shown_hours;
  for (int hour = 0; hour < hours->barSets()[0]->count(); ++hour) shown_hours.push_back(hours->barSets()[0]->at(hour));
  EXPECT_EQ(shown_hours, expected_hours);
  EXPECT_FALSE(window.hours_chart->chart()->legend()->isVisible()) << "one series, no legend";

  // Beside them the requests planned for each hour of today, on an axis of their own.
  std::array<double, 24> planned{};
  for (int hour = 0; hour < 24; ++hour) planned[static_cast<std::size_t>(hour)] = hour == 14 ? 7200 : 1800;
  window.planned_requests = [&] { return std::optional(planned); };
  window.reload();
  const QList<QAbstractSeries*> series = window.hours_chart->chart()->series();
  ASSERT_EQ(series.size(), 2);
  const auto* line = qobject_cast<QLineSeries*>(series.back());
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->count(), 24);
  EXPECT_EQ(line->at(14), QPointF(14, 7200));
  EXPECT_EQ(line->at(3), QPointF(3, 1800));
  EXPECT_TRUE(window.hours_chart->chart()->legend()->isVisible());
  window.planned_requests = nullptr;
  window.reload();

  // The exports, for a spreadsheet: offered in the documents folder with today's date; UTF-8
  // with a byte-order mark and Chinese titles. The days shown, whose active lines are those
  // the command line prints; every try, in local times and words.
  const std::string days_file = dir_.file("days.csv");
  const std::string tries_file = dir_.file("tries.csv");
  QStringList suggested;
  window.choose_file = [&](const QString& path) {
    suggested << path;
    return QString::fromStdString(suggested.size() == 1 ? days_file : tries_file);
  };
  window.export_days_button->click();
  window.export_tries_button->click();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  EXPECT_EQ(suggested, (QStringList{documents + QString::fromUtf8("/托管记录-每日-2026-04-01.csv"),
                                    documents + QString::fromUtf8("/托管记录-尝试-2026-04-01.csv")}));
  const std::string mark = "\xEF\xBB\xBF";
  const std::vector<std::string> exported = lines_of(dir_.read("days.csv"));
  ASSERT_EQ(exported.size(), 1u + kHistoryWindowDays);
  EXPECT_EQ(exported[0], mark + "日期,出现,符合条件,尝试,被抢走,抢到,佣金,托管时长（秒）");
  std::vector<std::string> exported_active;
  for (const std::string& line : exported) {
    if (!line.ends_with(",0,0,0,0,0,0.00,0")) exported_active.push_back(line);
  }
  std::vector<std::string> printed = lines_of(days_csv(HistoryReader(path).all_days()));
  ASSERT_EQ(printed.size(), 6u);
  EXPECT_TRUE(printed[1].starts_with("2026-03-02,"));  // before the days shown
  printed.erase(printed.begin() + 1);
  exported_active.front() = printed.front();  // the titles, checked above
  EXPECT_EQ(exported_active, printed);
  EXPECT_EQ(lines_of(dir_.read("tries.csv")),
            (std::vector<std::string>{mark + "首次时间,最后时间,次数,任务id,任务价格,悬赏金额,结果,详情",
                                      "2026-03-02 10:00:00,2026-03-02 10:00:00,1,X1,15.00,9.99,抢到,",
                                      "2026-03-03 10:00:05,2026-03-03 10:00:05,1,A1,15.00,1.00,被抢走,",
                                      "2026-03-29 09:00:00,2026-03-29 09:00:00,1,B1,15.00,1.00,被拒绝,",
                                      "2026-03-29 09:00:01,2026-03-29 09:00:01,1,B2,15.00,3.50,抢到,",
                                      "2026-03-30 08:15:00,2026-03-30 08:15:00,1,C1,15.00,12.00,抢到,",
                                      "2026-04-01 14:20:00,2026-04-01 14:20:00,1,D1,15.00,1.00,被抢走,",
                                      "2026-04-01 14:20:00,2026-04-01 14:20:00,1,D2,15.00,1.00,被抢走,"}));
  EXPECT_TRUE(window.export_label->text().endsWith(QString::fromStdString(tries_file)));
}

// An empty history reads at any width, maximized too: every date whole, the counts from 0
// to 1; Esc closes the window.
TEST_F(HistoryWindowTest, AnEmptyHistoryReadsAtAnyWidthAndEscCloses) {
  const ManualClocks clocks(local(4, 1, 15, 0, 0));
  HistoryWindow window(dir_.file("history.sqlite"), clocks, nullptr);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const auto labels = [&] {
    QStringList texts;
    for (QGraphicsItem* item : window.days_chart->scene()->items()) {
      if (auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item)) texts << text->toPlainText();
    }
    return texts;
  };
  for (const QSize size : {window.minimumSizeHint(), QSize(1000, 900), QSize()}) {
    SCOPED_TRACE(size.width());
    if (size.isValid()) {
      window.resize(size);
    } else {
      window.showMaximized();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return size.isValid() ? window.size() == size : window.isMaximized(); }, 5000));
    QTest::qWait(50);  // the chart lays itself out on the loop
    const QStringList texts = labels();
    EXPECT_EQ(texts.filter(QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d$"))).size(), kHistoryWindowDays)
        << texts.join(' ').toStdString();
    EXPECT_EQ(texts.filter(QRegularExpression(QStringLiteral("^\\d+$"))), (QStringList{"1", "0"}));
    EXPECT_TRUE(texts.filter(QStringLiteral("...")).isEmpty() && texts.filter(QChar(0x2026)).isEmpty());
  }
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
}

// The counts axis in whole steps of 1, 2 or 5 times a power of ten, five at most.
TEST(CountsAxis, WholeStepsUpToTheHighestCount) {
  struct Case {
    int highest;
    int top;
    int step;
  };
  const Case cases[] = {{0, 1, 1}, {1, 1, 1}, {3, 3, 1}, {5, 5, 1}, {7, 8, 2}, {10, 10, 2},
                        {11, 15, 5}, {120, 150, 50}, {1000, 1000, 200}, {1001, 1500, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.highest);
    QValueAxis axis;
    show_counts(axis, c.highest);
    EXPECT_EQ(axis.min(), 0);
    EXPECT_EQ(axis.max(), c.top);
    EXPECT_EQ(axis.tickInterval(), c.step);
    EXPECT_EQ(axis.tickType(), QValueAxis::TicksDynamic);
  }
}

// Hosting with the window open: the tick's rows reach the file and the window shows them
// without a click.
TEST_F(HistoryWindowTest, FollowsHostingWhileItIsOpen) {
  sim::SiteSimulator site;
  ASSERT_TRUE(site.start());
  site.change_scenario([](sim::Scenario& s) { s.tasks = {{"17", "12.00", "3.50"}, {"18", "30.00", "9.00"}}; });
  const std::string path = dir_.file("state/history.sqlite");
  Program program(dir_.path(), site.site_address(), {}, {}, {}, path);
  program.start();
  program.window().history_button->click();
  // From the module the program loaded: its table is the window's one.
  QWidget* window = program.history_window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  const QTableWidget* days = window->findChild<QTableWidget*>();
  ASSERT_NE(days, nullptr);
  const int today = days->rowCount() - 1;
  EXPECT_EQ(days->item(today, 5)->text(), "0");

  ASSERT_TRUE(host_until_stopped(program));
  EXPECT_TRUE(QTest::qWaitFor([&] { return days->item(today, 5)->text() == "1"; }, 10000));
  const std::vector<QString> expected = {"2", "1", "1", "0", "1", "3.50"};
  for (int column = 1; column <= 6; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(days->item(today, column)->text(), expected[static_cast<std::size_t>(column - 1)]);
  }
  EXPECT_TRUE(program.window().status_message->text().isEmpty());
}

// A history that cannot be written: the status bar says so, and hosting takes its task.
TEST_F(HistoryWindowTest, AHistoryThatCannotBeWrittenIsToldAndHostingGoesOn) {
  sim::SiteSimulator site;
  ASSERT_TRUE(site.start());
  site.change_scenario([](sim::Scenario& s) { s.tasks = {{"17", "12.00", "3.50"}}; });
  dir_.write("plain_file", "x");
  Program program(dir_.path(), site.site_address(), {}, {}, {}, dir_.file("plain_file") + "/history.sqlite");
  program.start();
  ASSERT_TRUE(host_until_stopped(program));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !program.window().status_message->text().isEmpty(); }, 10000));
  const QString told_prefix = shown_text(write_failed_text("")).section(QChar(0xFF09), 0, 0);  // up to ）
  EXPECT_TRUE(program.window().status_message->text().startsWith(told_prefix))
      << program.window().status_message->text().toStdString();
}

}  // namespace
}  // namespace qtf
