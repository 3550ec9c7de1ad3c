// The main window as a worker reads it at a glance (QT_QPA_PLATFORM=offscreen): the state
// word first, in the warning colour for a trouble; a window that grows and keeps its size;
// a list that keeps its sort, selection and scroll across ticks and holds the row of a task
// taken; forms that refuse what cannot work; a tooltip on every control.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "app/shell/program.h"
#include "app/window/warning_colour.h"
#include "hosting_setup.h"
#include "site_simulator.h"
#include "testing/reserved_port.h"
#include "testing/temp_dir.h"
#include "testing/utf8_text.h"
#include "widgets/window_frame.h"
#include "window_test_guard.h"

namespace qtf {
namespace {

namespace fs = std::filesystem;

class WindowAtAGlanceTest : public ::testing::Test {
 protected:
  void TearDown() override { program_.reset(); }

  MainWindow& start(const Text& site) {
    program_ = std::make_unique<Program>(dir_.path(), site, std::string(), std::string(), dir_.file("cfg/window_size"));
    program_->start();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&program_->window()));
    return program_->window();
  }
  MainWindow& window() { return program_->window(); }
  QString state_word() { return window().hosting_state_label->text(); }
  QString detail() { return window().hosting_status_label->text(); }
  int ticks() { return program_->workflow().ticks(); }
  // Waits for n more ticks to end.
  [[nodiscard]] bool ticks_pass(int n) {
    const int from = ticks();
    return QTest::qWaitFor([&] { return ticks() >= from + n; }, 10000);
  }
  // The column's texts top to bottom, as the worker sees them.
  QStringList shown_column(int column) {
    QStringList texts;
    for (int row = 0; row < window().task_list->rowCount(); ++row) {
      const QTableWidgetItem* item = window().task_list->item(row, column);
      texts << (item ? item->text() : QString());
    }
    return texts;
  }
  void click_header(int column) {
    QHeaderView& header = *window().task_list->horizontalHeader();
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, QPoint(header.sectionViewportPosition(column) + 10, 5));
  }
  QString selected_task_id() {
    const QModelIndexList rows = window().task_list->selectionModel()->selectedRows();
    if (rows.size() != 1) return QStringLiteral("<%1 rows selected>").arg(rows.size());
    return window().task_list->item(rows.front().row(), kTaskIdColumn)->text();
  }

  WindowTestGuard guard_;
  TempDir dir_;
  std::unique_ptr<Program> program_;
};

// A hall that cannot be reached turns the state word at the first tick, in the warning
// colour and bold; the cause follows in plain words and the numbered error is the tooltip's.
TEST_F(WindowAtAGlanceTest, TroubleShowsAsAStateWordInTheWarningColourAtOnce) {
  ReservedPort nothing_listens;
  start("http://127.0.0.1:" + std::to_string(nothing_listens.port()));
  ASSERT_TRUE(start_hosting(*program_));
  EXPECT_EQ(state_word(), utf8("托管中"));
  const QColor usual = window().hosting_state_label->palette().color(QPalette::WindowText);

  ASSERT_TRUE(QTest::qWaitFor([&] { return state_word() == utf8("无法连接"); }, 5000)) << state_word().toStdString();
  EXPECT_EQ(ticks(), 1) << "changed at the tick it became true";
  EXPECT_TRUE(detail().startsWith(utf8("连接被拒绝 · 每 0.5 秒 · 10 < 价格 < 20，佣金 > 3 · 第 1 次 ")))
      << detail().toStdString();
  EXPECT_FALSE(detail().contains(utf8("711")));
  EXPECT_TRUE(window().hosting_status_label->toolTip().endsWith(utf8(" · 任务大厅：711 发送请求失败!（连接被拒绝）")))
      << window().hosting_status_label->toolTip().toStdString();
  QLabel& word = *window().hosting_state_label;
  EXPECT_EQ(word.palette().color(QPalette::WindowText), warning_colour(window().status_bar->palette()));
  EXPECT_NE(word.palette().color(QPalette::WindowText), usual);
  EXPECT_TRUE(word.font().bold());
  EXPECT_TRUE(QTest::qWaitFor([&] { return word.width() >= word.sizeHint().width(); }, 5000))
      << "the state word is never cut: " << word.width();

  window().stop_hosting_button->click();
  EXPECT_EQ(state_word(), utf8("已停止托管"));
  EXPECT_EQ(word.palette().color(QPalette::WindowText), usual);
  EXPECT_FALSE(word.font().bold());
}

// The warning colour reads on a light theme and on a dark one.
TEST_F(WindowAtAGlanceTest, TheWarningColourReadsOnLightAndDarkPalettes) {
  const QColor backgrounds[] = {QColor(0xEF, 0xEF, 0xEF), QColor(0xFF, 0xFF, 0xFF), QColor(0x35, 0x35, 0x35),
                                QColor(0x1E, 0x1E, 0x1E), QColor(0x80, 0x80, 0xA0)};
  for (const QColor& background : backgrounds) {
    SCOPED_TRACE(background.name().toStdString());
    const QPalette palette(background);
    const QColor red = warning_colour(palette);
    EXPECT_GE(contrast_ratio(red, palette.color(QPalette::Window)), background == QColor(0x80, 0x80, 0xA0) ? 2.0 : 4.5);
    EXPECT_EQ(red.hslHue(), 0) << "still a red";
  }
}

// A refresh that fails says so instead of the last tick's counts, beside the last hall
// read, greyed and saying when it was read.
TEST_F(WindowAtAGlanceTest, AFailedRefreshSaysSo) {
  sim::SiteSimulator site;
  ASSERT_TRUE(site.start());
  site.change_scenario([](sim::Scenario& s) {
    s.tasks = {{"17", "5.00", "1.00"}};
    s.default_check_msg = "checked";
  });
  start(site.site_address());
  ASSERT_TRUE(start_hosting(*program_));
  ASSERT_TRUE(ticks_pass(1));
  window().stop_hosting_button->click();
  ASSERT_TRUE(detail().contains(utf8("读到 1 行"))) << detail().toStdString();

  site.change_scenario([](sim::Scenario& s) { s.fault = sim::Fault::kRefuse; });
  window().refresh_button->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return detail().startsWith(utf8("刷新失败：")); }, 5000)) << detail().toStdString();
  EXPECT_EQ(state_word(), utf8("已停止托管"));
  EXPECT_FALSE(detail().contains(utf8("读到"))) << detail().toStdString();
  EXPECT_EQ(window().task_list->rowCount(), 1);
  EXPECT_TRUE(window().task_list->old_rows_read_at().has_value());
}

TEST_F(WindowAtAGlanceTest, TheListAndTheStatusBarTakeTheRoomOfAResizedWindow) {
  MainWindow& main = start("http://127.0.0.1:9");
  const QRect start_button = main.hosting_button->geometry();
  struct Case {
    QSize asked;
    QSize size;
  } cases[] = {
      {{1100, 820}, {1100, 820}},
      {{729, 400}, {729, 400}},
      {{400, 200}, {729, kMainWindowMinimumHeight}},  // never smaller than its controls
      {{729, 689}, {729, 689}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked.width());
    main.resize(c.asked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.size() == c.size; }, 5000)) << main.height();
    EXPECT_EQ(main.task_list->geometry(), QRect(8, 144, c.size.width() - 17, c.size.height() - 185));
    EXPECT_EQ(main.status_bar->geometry(), QRect(0, c.size.height() - 37, c.size.width(), 37));
    EXPECT_EQ(main.hosting_button->geometry(), start_button) << "the controls keep their places";
  }

  main.showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return main.isMaximized(); }, 5000));
  EXPECT_EQ(main.task_list->width(), main.width() - 17);
}

// The size is kept in the user's configuration folder, not in pz.ini, and the next run
// opens at it.
TEST_F(WindowAtAGlanceTest, TheSizeIsKeptAcrossRuns) {
  // Within the test screen, 800 x 800.
  start("http://127.0.0.1:9").resize(780, 700);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window().size() == QSize(780, 700); }, 5000));
  window().close();
  program_->settings().flush();
  EXPECT_EQ(dir_.read("cfg/window_size"), "780x700\n");
  EXPECT_FALSE(fs::exists(dir_.file("pz.ini")));

  program_.reset();
  EXPECT_EQ(start("http://127.0.0.1:9").size(), QSize(780, 700));
}

// On a screen smaller than the window (the test also runs on one of 1024 x 600), it opens
// inside it: title bar room above, the status bar on the screen.
TEST_F(WindowAtAGlanceTest, OpensInsideTheScreen) {
  MainWindow& main = start("http://127.0.0.1:9");
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect status_bar(main.status_bar->mapToGlobal(QPoint(0, 0)), main.status_bar->size());
  EXPECT_TRUE(available.contains(main.geometry())) << available.height() << " " << main.geometry().bottom();
  EXPECT_TRUE(available.contains(status_bar));
  EXPECT_GE(main.geometry().top(), available.top());
  if (available.height() < kMainWindowHeight + kFrameAllowance.top() + kFrameAllowance.bottom()) {
    EXPECT_LT(main.height(), kMainWindowHeight);
  }
}

// The windows the main window opens fit the screen too, over the main window: a message
// box, 推送设置 and 托管记录, its export buttons on the screen (also run on 1024 x 600).
TEST_F(WindowAtAGlanceTest, EveryOtherWindowOpensInsideTheScreen) {
  program_ = std::make_unique<Program>(dir_.path(), Text("http://127.0.0.1:9"), std::string(), std::string(),
                                       dir_.file("cfg/window_size"), dir_.file("state/history.sqlite"));
  program_->start();
  MainWindow& main = window();
  // Away from the screen's middle, where a window centred on the screen would lie anyway.
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  main.resize(kMainWindowWidth, kMainWindowMinimumHeight);
  main.move(available.topLeft());
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  ASSERT_TRUE(QTest::qWaitFor([&] { return main.height() == kMainWindowMinimumHeight; }, 5000));
  const QPoint main_centre = main.frameGeometry().center();
  const auto inside_over_main = [&](const QWidget& shown) {
    const QRect frame = shown.frameGeometry();
    return ::testing::AssertionResult(available.contains(frame) && frame.contains(main_centre))
           << shown.objectName().toStdString() << " at " << frame.x() << "," << frame.y() << " " << frame.width()
           << "x" << frame.height();
  };

  // Modal ones, looked at while they are open.
  MessageBoxes::set_next_answer(QMessageBox::Ok, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || !box->isVisible()) return false;
    EXPECT_TRUE(inside_over_main(*box));
    return true;
  });
  show_message("\xD0\xC5\xCF\xA2");  // 信息
  bool dialog_seen = false;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    EXPECT_TRUE(inside_over_main(*dialog));
    dialog_seen = true;
    dialog->reject();
  });
  look.start(10);
  main.push_settings_button->click();
  look.stop();
  EXPECT_TRUE(dialog_seen);

  main.history_button->click();
  QWidget* history = program_->history_window();  // from its module
  ASSERT_NE(history, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(history));
  EXPECT_TRUE(inside_over_main(*history));
  const auto* export_button = history->findChild<QPushButton*>("export_tries_button");
  ASSERT_NE(export_button, nullptr);
  EXPECT_TRUE(available.contains(QRect(export_button->mapToGlobal(QPoint(0, 0)), export_button->size())));
}

TEST(OpeningGeometry, CentredAsEverWhereItFitsElseInsideTheScreen) {
  const QSize minimum(729, 360);
  const QMargins frame(4, 32, 4, 4);
  struct Case {
    const char* name;
    QSize size;
    QRect screen;
    QRect available;
    QRect expected;
  };
  const Case cases[] = {
      {"a large screen: centred as ever", {729, 689}, {0, 0, 1600, 1000}, {0, 0, 1600, 1000}, {435, 155, 729, 689}},
      {"a panel at the top pushes it down", {729, 689}, {0, 0, 1600, 760}, {0, 40, 1600, 720}, {435, 40, 729, 684}},
      {"1024 x 600: shorter, at the top", {729, 689}, {0, 0, 1024, 600}, {0, 0, 1024, 600}, {147, 0, 729, 564}},
      {"a second screen to the right", {729, 689}, {1600, 0, 1024, 600}, {1600, 0, 1024, 600}, {1747, 0, 729, 564}},
      {"a kept size larger than the screen", {2000, 1400}, {0, 0, 1600, 1000}, {0, 0, 1600, 1000},
       {0, 0, 1592, 964}},
      {"never below the minimum", {729, 689}, {0, 0, 800, 300}, {0, 0, 800, 300}, {35, 0, 729, 360}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(opening_geometry(c.size, minimum, c.screen, c.available, frame), c.expected);
  }
}

// Ticks rebuild the list every half second; the worker's sort, selected task and scroll
// stay, numbers sorting as numbers.
TEST_F(WindowAtAGlanceTest, TheListKeepsItsSortSelectionAndScrollAcrossTicks) {
  sim::SiteSimulator site;
  ASSERT_TRUE(site.start());
  site.change_scenario([](sim::Scenario& s) {
    for (int i = 1; i <= 80; ++i) {
      s.tasks.push_back({std::to_string(1000 + i), std::to_string((i * 37) % 101) + ".00", "1.00"});
    }
  });
  MainWindow& main = start(site.site_address());
  ASSERT_TRUE(start_hosting(*program_));
  ASSERT_TRUE(ticks_pass(1));
  TaskList& list = *main.task_list;
  ASSERT_EQ(list.rowCount(), 80);

  click_header(kPriceColumn);
  QStringList prices = shown_column(kPriceColumn);
  EXPECT_EQ(prices.front(), "1.00");
  EXPECT_EQ(prices.back(), "100.00");
  for (int row = 1; row < prices.size(); ++row) EXPECT_LE(prices[row - 1].toDouble(), prices[row].toDouble()) << row;
  EXPECT_EQ(program_->task_window().cell(0, kTaskIdColumn), "1001") << "the workflow keeps the hall's order";

  list.selectRow(30);
  const QString selected = selected_task_id();
  list.verticalScrollBar()->setValue(25);
  ASSERT_TRUE(ticks_pass(2));
  EXPECT_EQ(shown_column(kPriceColumn), prices) << "the sort is kept";
  EXPECT_EQ(selected_task_id(), selected);
  EXPECT_EQ(list.verticalScrollBar()->value(), 25);

  click_header(kPriceColumn);  // again: the reverse
  EXPECT_EQ(shown_column(kPriceColumn).front(), "100.00");
  EXPECT_EQ(selected_task_id(), selected) << "the selection follows its task";
  click_header(kTaskIdColumn);
  EXPECT_EQ(shown_column(kTaskIdColumn).front(), "1001");
  EXPECT_EQ(list.horizontalHeader()->sortIndicatorSection(), kTaskIdColumn);
}

// What the worker sees of the list every 50 ms while hosting runs at half a second against
// a hall answered 80 ms late: the rows of the last hall read, in the model and drawn, never
// an empty list between two ticks; a hall that does not come (a server error, a reset
// connection, a verification page in its place) leaves them greyed, the status column
// saying when they were read, until a hall comes again.
TEST_F(WindowAtAGlanceTest, TheListKeepsTheLastHallBetweenTicksAndUnderTrouble) {
  enum class Hall { kSlow, kServerError, kReset, kVerificationPage };
  auto hall = std::make_shared<std::atomic<Hall>>(Hall::kSlow);
  sim::SiteSimulator site;
  ASSERT_TRUE(site.start());
  site.change_scenario([hall](sim::Scenario& s) {
    s.tasks = {{"16", "30.00", "9.00"}, {"17", "31.00", "9.00"}, {"18", "32.00", "9.00"}};  // none passes
    s.fault_for_request = [hall](const sim::RecordedRequest& request) {
      if (request.target() != "/member/taskHall/") return sim::FaultChoice{};
      switch (hall->load()) {
        case Hall::kSlow: break;
        case Hall::kServerError: return sim::FaultChoice{.fault = sim::Fault::kStatus500};
        case Hall::kReset: return sim::FaultChoice{.fault = sim::Fault::kReset};
        case Hall::kVerificationPage:
          return sim::FaultChoice{.fault = sim::Fault::kStandIn, .stand_in = {.page = sim::StandInPage::kVerification}};
      }
      return sim::FaultChoice{.fault = sim::Fault::kDelay, .delay = std::chrono::milliseconds(80)};
    };
  });
  MainWindow& main = start(site.site_address());
  TaskList& list = *main.task_list;
  ASSERT_TRUE(start_hosting(*program_));
  ASSERT_TRUE(ticks_pass(1));

  // Every sample from here on: three rows in the model, the first one drawn.
  int samples = 0;
  QStringList empty_samples;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    ++samples;
    const QTableWidgetItem* first = list.item(0, kTaskIdColumn);
    if (list.rowCount() != 3 || !first) {
      empty_samples << QStringLiteral("%1 rows at tick %2").arg(list.rowCount()).arg(ticks());
      return;
    }
    const QImage drawn = list.viewport()->grab().toImage();
    const QRect cell = list.visualItemRect(first).adjusted(2, 2, -2, -2);
    const QRgb background = drawn.pixel(cell.topLeft());
    bool text_drawn = false;
    for (int y = cell.top(); y <= cell.bottom() && !text_drawn; ++y) {
      for (int x = cell.left(); x <= cell.right() && !text_drawn; ++x) text_drawn = drawn.pixel(x, y) != background;
    }
    if (!text_drawn) empty_samples << QStringLiteral("nothing drawn at tick %1").arg(ticks());
  });
  sampler.start(50);
  ASSERT_TRUE(ticks_pass(5));
  EXPECT_GE(samples, 20);
  EXPECT_FALSE(list.old_rows_read_at().has_value());

  const QColor usual = list.item(0, kTaskIdColumn)->foreground().color();
  const QColor grey = list.palette().color(QPalette::Disabled, QPalette::Text);
  ASSERT_NE(usual, grey);
  struct Case {
    const char* name;
    Hall hall;
    const char* state_word;
  };
  const Case cases[] = {
      {"a server error", Hall::kServerError, "服务器出错"},
      {"a reset connection", Hall::kReset, "无法连接"},
      {"a verification page", Hall::kVerificationPage, "页面异常"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::time_t before = std::time(nullptr);
    hall->store(c.hall);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state_word() == utf8(c.state_word); }, 10000)) << state_word().toStdString();
    ASSERT_TRUE(list.old_rows_read_at().has_value());
    EXPECT_LE(*list.old_rows_read_at(), before);
    EXPECT_EQ(shown_column(kTaskIdColumn), (QStringList{"16", "17", "18"}));
    EXPECT_EQ(list.item(2, kPriceColumn)->foreground().color(), grey);
    EXPECT_TRUE(list.horizontalHeaderItem(kStatusColumn)->text().startsWith(utf8("返回状态（列表读取于 ")))
        << list.horizontalHeaderItem(kStatusColumn)->text().toStdString();

    hall->store(Hall::kSlow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.old_rows_read_at().has_value(); }, 10000));
    EXPECT_EQ(list.item(2, kPriceColumn)->foreground().color(), usual);
    EXPECT_EQ(list.horizontalHeaderItem(kStatusColumn)->text(), utf8("返回状态"));
  }
  sampler.stop();
  EXPECT_TRUE(empty_samples.isEmpty()) << empty_samples.join(", ").toStdString() << " of " << samples;
}

// The row of a task taken stays highlighted across refreshes, even once the hall no longer
// lists it, until hosting starts again.
TEST_F(WindowAtAGlanceTest, TheTakenTasksRowStaysUntilHostingStartsAgain) {
  sim::SiteSimulator site;
  ASSERT_TRUE(site.start());
  site.change_scenario([](sim::Scenario& s) {
    s.tasks = {{"16", "30.00", "9.00"}, {"17", "12.00", "3.50"}};
    s.remove_grabbed_tasks = true;
  });
  MainWindow& main = start(site.site_address());
  ASSERT_TRUE(host_until_stopped(*program_));
  TaskList& list = *main.task_list;
  const auto highlighted = [&](int row) {
    return list.item(row, kTaskIdColumn)->background().color() == QColor(kTakenRowBackground);
  };

  main.refresh_button->click();  // the hall without task 17 now
  ASSERT_TRUE(QTest::qWaitFor([&] { return !program_->workflow().busy() && list.rowCount() == 2; }, 5000));
  EXPECT_EQ(shown_column(kTaskIdColumn), (QStringList{"17", "16"})) << "held at the top";
  EXPECT_EQ(list.item(0, kStatusColumn)->text(), utf8("成功抢到任务-----buyer-b"));
  EXPECT_TRUE(highlighted(0));
  EXPECT_FALSE(highlighted(1));
  EXPECT_EQ(program_->task_window().row_count(), 1) << "not a row of the hall";

  main.period_box->setText("60");
  main.hosting_button->click();
  EXPECT_EQ(shown_column(kTaskIdColumn), QStringList{"16"});
  EXPECT_FALSE(list.holds_taken_row());
}

// What cannot work is refused at 开始托管, naming the box: nothing saved, the timer as it was.
TEST_F(WindowAtAGlanceTest, FormsRefuseWhatCannotWork) {
  struct Case {
    const char* name;
    const char* low;
    const char* high;
    const char* period;
    const char* message;
  } cases[] = {
      {"a period that floods", "10", "20", "0.01", "刷新频率（秒）不能小于 0.5 秒，未开始托管"},
      {"low above high", "20", "10", "1", "金额区间（下限）20 不小于金额区间（上限）10，没有价格能通过，未开始托管"},
      {"empty high bound", "10", "", "1", "金额区间（上限）为空，没有价格能通过，未开始托管"},
  };
  MainWindow& main = start("http://127.0.0.1:9");
  log_in(*program_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageBoxes::reset();
    MessageBoxes::answer_unasked_with_default(true);
    main.price_low_box->setText(utf8(c.low));
    main.price_high_box->setText(utf8(c.high));
    main.period_box->setText(utf8(c.period));
    main.hosting_button->click();
    EXPECT_EQ(MessageBoxes::shown_texts(), QStringList{utf8(c.message)});
    EXPECT_FALSE(main.hosting_timer->isActive());
    EXPECT_FALSE(fs::exists(dir_.file("pz.ini"))) << "nothing saved";
    EXPECT_EQ(state_word(), utf8("未托管"));
  }

  // Period 0 stops hosting as 停止托管 does, and the bar says so.
  ASSERT_TRUE(start_hosting(*program_, "60"));
  main.period_box->setText("0");
  main.hosting_button->click();
  EXPECT_FALSE(main.hosting_timer->isActive());
  EXPECT_EQ(state_word(), utf8("已停止托管"));
}

// Every control the worker can use says what it does; the bounds say they are strict.
TEST_F(WindowAtAGlanceTest, EveryControlHasATooltip) {
  MainWindow& main = start("http://127.0.0.1:9");
  QList<QWidget*> controls;
  for (QAbstractButton* button : main.findChildren<QAbstractButton*>()) controls << button;
  for (QLineEdit* edit : main.findChildren<QLineEdit*>()) controls << edit;
  for (QSpinBox* box : main.findChildren<QSpinBox*>()) controls << box;
  int checked = 0;
  for (QWidget* control : controls) {
    // A spin box's own editor and buttons are the spin box's.
    if (!control->isVisible() || control->objectName().startsWith(QLatin1String("qt_"))) continue;
    SCOPED_TRACE(control->objectName().toStdString());
    EXPECT_FALSE(control->toolTip().isEmpty());
    ++checked;
  }
  EXPECT_GE(checked, 12);
  for (QLineEdit* bound : {static_cast<QLineEdit*>(main.price_low_box), static_cast<QLineEdit*>(main.price_high_box),
                           static_cast<QLineEdit*>(main.min_reward_box)}) {
    SCOPED_TRACE(bound->objectName().toStdString());
    EXPECT_TRUE(bound->toolTip().contains(utf8("不含"))) << bound->toolTip().toStdString();
  }
  EXPECT_TRUE(main.early_buyer_page_box->toolTip().contains(utf8("代价"))) << "the trade-off is told";
  EXPECT_TRUE(main.period_box->toolTip().contains(utf8("0.5 秒")));
}

}  // namespace
}  // namespace qtf
