// The main window over real widgets (QT_QPA_PLATFORM=offscreen): controls, typing
// filter, timer rules, messages, settings at start and the bindings to the workflow.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <climits>
#include <filesystem>
#include <memory>

#include "app/shell/program.h"
#include "widgets/program_icon.h"
#include "app/notices/push_settings_dialog.h"
#include "widgets/show_message.h"
#include "widgets/system_texts.h"
#include "hosting_setup.h"
#include "site_simulator.h"
#include "testing/file_renames.h"
#include "testing/temp_dir.h"
#include "window_test_guard.h"

namespace qtf {
namespace {

namespace fs = std::filesystem;

class MainWindowTest : public ::testing::Test {
 protected:
  // Ends the program before the fixture's members are destroyed, while its directory and the guard
  // still exist.
  void TearDown() override { program_.reset(); }

  // The program started, its window shown, against site (nothing listens by default).
  MainWindow& start(const Text& site = "http://www.localhost:9") {
    program_ = std::make_unique<Program>(dir_.path(), site);
    program_->start();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&program_->window()));
    return program_->window();
  }
  template <typename W = QWidget>
  W* control(const char* name) {
    return program_->window().findChild<W*>(QString::fromUtf8(name));
  }
  // pz.ini once every change so far is written.
  std::string saved_file() {
    program_->settings().flush();
    return dir_.read("pz.ini");
  }

  // The status bar's line as the worker reads it: the state word, then the rest.
  QString hosting_status() {
    return control<QLabel>("hosting_state_label")->text() + QString::fromUtf8(" · ") +
           control<QLabel>("hosting_status_label")->text();
  }

  // Declared first and so destroyed last, after the directory and the program.
  WindowTestGuard guard_;
  TempDir dir_;
  std::unique_ptr<Program> program_;
};

TEST_F(MainWindowTest, ControlsHaveTheirFormNamesPlacesSizesAndCaptions) {
  start();
  struct Case {
    const char* name;
    const char* parent;
    // Relative to the named parent: 编辑框2 at (72, 28) inside 分组框1 at (8, 64) sits at (80, 92) in
    // the window.
    QRect geometry;
    const char* caption;  // text, or title of the group box
  } cases[] = {
      {"按钮1", "MainWindow", {9, 12, 176, 40}, "点击登陆栖桐坊"},
      {"按钮3", "MainWindow", {192, 12, 176, 40}, "刷新任务列表"},
      {"分组框1", "MainWindow", {8, 64, 712, 72}, "托管设置"},
      {"透明标签1", "分组框1", {16, 24, 56, 32}, "金额区间："},
      {"编辑框2", "分组框1", {72, 28, 56, 24}, ""},
      {"透明标签2", "分组框1", {128, 24, 24, 32}, "——"},
      {"编辑框3", "分组框1", {141, 28, 56, 24}, ""},
      {"透明标签4", "分组框1", {213, 25, 56, 32}, "最低佣金："},
      {"编辑框4", "分组框1", {269, 29, 56, 24}, ""},
      {"透明标签3", "分组框1", {339, 25, 93, 32}, "刷新频率（秒）："},
      {"编辑框6", "分组框1", {435, 30, 56, 24}, ""},
      {"early_buyer_page_box", "分组框1", {500, 28, 88, 24}, "抢先请求"},
      {"random_intervals_box", "分组框1", {440, 0, 84, 20}, "随机间隔"},
      {"rest_minutes_label", "分组框1", {532, 0, 84, 20}, "冷却（分钟）"},
      {"rest_minutes_box", "分组框1", {616, 0, 88, 20}, nullptr},
      {"按钮4", "分组框1", {592, 24, 112, 32}, "开始托管"},
      {"超级列表框1", "MainWindow", {8, 144, 712, 504}, nullptr},
      {"按钮2", "MainWindow", {24, 216, 176, 40}, "测试抢单"},
      {"push_settings_button", "MainWindow", {376, 12, 120, 40}, "推送设置"},
      {"history_button", "MainWindow", {504, 12, 88, 40}, "托管记录"},
      {"acknowledge_button", "MainWindow", {600, 12, 112, 40}, "知道了"},
      {"status_bar", "MainWindow", {0, 652, 729, 37}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* widget = control(c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromUtf8(c.parent));
    EXPECT_EQ(widget->geometry(), c.geometry);
    // nullptr skips the check, while "" still runs it and demands an empty text, as for the edit
    // boxes.
    if (!c.caption) continue;
    // Reading the property by name serves labels, buttons and edits alike without a cast for each
    // type; a group box keeps its caption in title instead.
    QVariant caption = widget->property(qobject_cast<QGroupBox*>(widget) ? "title" : "text");
    EXPECT_EQ(caption.toString(), QString::fromUtf8(c.caption));
  }
  // Its rectangle lies inside that of 超级列表框1, so it would cover rows if it were shown.
  EXPECT_FALSE(control("按钮2")->isVisible());
  EXPECT_EQ(hosting_status(), QString::fromUtf8("未托管 · 已抢到 0 个任务"));
  for (const char* name : {"按钮1", "按钮3", "按钮4", "编辑框2", "超级列表框1", "push_settings_button", "status_bar"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(control(name)->isVisible());
  }
  for (const char* name : {"按钮1", "按钮3", "按钮4"}) {
    SCOPED_TRACE(name);
    auto* button = control<QPushButton>(name);
    // In a dialog, Enter pressed in an edit box clicks an auto-default button; with both
    // properties off, Enter there starts no login, refresh or hosting.
    EXPECT_FALSE(button->autoDefault());
    EXPECT_FALSE(button->isDefault());
  }
}

TEST_F(MainWindowTest, WindowOpensCentredAtItsSizeWithMinimiseAndMaximise) {
  MainWindow& window = start();
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("栖桐坊抢单程序"));
  EXPECT_EQ(window.size(), QSize(729, 689));
  // Equal minimum and maximum sizes would fix the window at one size.
  EXPECT_NE(window.minimumSize(), window.maximumSize()) << "it can be resized";
  EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Centred on the whole screen, not on the area left by panels. The division drops halves: on an
  // 800 by 800 screen at the origin the corner is (35, 55), from 71 / 2 and 111 / 2.
  EXPECT_EQ(window.frameGeometry().topLeft(),
            QPoint(screen.x() + (screen.width() - 729) / 2, screen.y() + (screen.height() - 689) / 2));
  EXPECT_FALSE(window.windowIcon().isNull());
  const QImage icon = program_icon_image();
  EXPECT_EQ(icon.size(), QSize(128, 128));
  EXPECT_EQ(icon.depth(), 32);
  EXPECT_TRUE(icon.hasAlphaChannel());
}

TEST_F(MainWindowTest, TaskListIsAReportView) {
  MainWindow& window = start();
  QTableWidget& list = *window.task_list;
  EXPECT_EQ(list.rowCount(), 0);
  ASSERT_EQ(list.columnCount(), 5);
  const char* titles[] = {"编号", "任务id", "任务价格", "悬赏金额", "返回状态"};
  const int widths[] = {50, 100, 100, 100};
  for (int column = 0; column < 5; ++column) {
    SCOPED_TRACE(titles[column]);
    EXPECT_EQ(list.horizontalHeaderItem(column)->text(), QString::fromUtf8(titles[column]));
    if (column < 4) {
      EXPECT_EQ(list.columnWidth(column), widths[column]);
    }
  }
  // 返回状态 takes the rest, in a wider window too.
  for (const int width : {kMainWindowWidth, 1200}) {
    SCOPED_TRACE(width);
    window.resize(width, kMainWindowHeight);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.width() == width; }, 5000));
    EXPECT_EQ(list.columnWidth(kStatusColumn), list.viewport()->width() - 350);
  }
  EXPECT_TRUE(list.showGrid());
  EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list.selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(list.horizontalHeader()->sectionsClickable());
  EXPECT_FALSE(list.horizontalHeader()->sectionsMovable());

  // Double-clicking a cell edits nothing.
  WidgetTaskWindow tasks(window, system_clocks(), program_->settings());
  tasks.append_row("1");
  tasks.set_cell(0, kPriceColumn, "9");
  QRect cell = list.visualRect(list.model()->index(0, kPriceColumn));
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_TRUE(list.viewport()->findChildren<QLineEdit*>().isEmpty()) << "an editor opened";
}

// A rebuilt list, and the pages put on the clipboard meanwhile, reach the widgets only when
// shown; the workflow reads its own writes all along.
TEST_F(MainWindowTest, RebuiltListIsShownAtOnce) {
  MainWindow& window = start();
  WidgetTaskWindow tasks(window, system_clocks(), program_->settings());
  tasks.append_row("1");
  QGuiApplication::clipboard()->setText("before");
  tasks.begin_rows();
  EXPECT_EQ(tasks.row_count(), 0);
  EXPECT_EQ(window.task_list->rowCount(), 1) << "the list keeps its row while the page is fetched";
  tasks.set_clipboard_text("<p>task hall</p>");
  tasks.append_row("1");
  tasks.append_row("2");
  tasks.set_cell(1, kPriceColumn, "12.00");
  tasks.set_cell(1, kStatusColumn, "\xB2\xBB\xB7\xFB\xBA\xCF\xCC\xF5\xBC\xFE");  // 不符合条件
  tasks.set_clipboard_text("<p>\xD6\xD0</p>");                                        // 中
  EXPECT_EQ(tasks.row_count(), 2);
  EXPECT_EQ(tasks.cell(1, kPriceColumn), "12.00");
  EXPECT_EQ(window.task_list->rowCount(), 1);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");

  tasks.show_update({});
  ASSERT_EQ(window.task_list->rowCount(), 2);
  EXPECT_EQ(window.task_list->item(1, kRowNumberColumn)->text(), "2");
  EXPECT_EQ(window.task_list->item(1, kPriceColumn)->text(), "12.00");
  EXPECT_EQ(window.task_list->item(1, kStatusColumn)->text(), QString::fromUtf8("不符合条件"));
  EXPECT_EQ(window.task_list->item(1, kStatusColumn)->toolTip(), QString::fromUtf8("不符合条件")) << "whole, where cut";
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("<p>中</p>")) << "the last page wins";
  // Shown, the list takes writes directly again.
  tasks.set_cell(0, kStatusColumn, "x");
  EXPECT_EQ(window.task_list->item(0, kStatusColumn)->text(), "x");
}

TEST_F(MainWindowTest, TypingKeepsOnlyDigitsMinusAndPointButPasteAndProgramTextPass) {
  MainWindow& window = start();
  // The filter judges single characters, not whether the result is a number: "0-9" stays as typed,
  // while " 7 x+" loses both spaces, the x and the plus and leaves "7".
  struct Case {
    const char* keys;
    const char* expected;
  } cases[] = {
      {"12a.5", "12.5"},
      {"-3", "-3"},
      {" 7 x+", "7"},
      {"0-9", "0-9"},
  };
  TypedDigitsEdit& box = *window.price_low_box;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    box.clear();
    // Sends one key press per character, so a refused one drops out alone: "12a.5" becomes "12.5".
    QTest::keyClicks(&box, c.keys);
    EXPECT_EQ(box.text(), c.expected);
  }
  // Control keys still work: backspace and select-all.
  box.setText("123");
  box.setFocus();
  // setText() leaves the cursor at the end, so Backspace removes the 3.
  QTest::keyClick(&box, Qt::Key_Backspace);
  EXPECT_EQ(box.text(), "12");

  QGuiApplication::clipboard()->setText("1.5");
  box.clear();
  // Ctrl+V reaches the box as a key press too, so the filter has to let it through for the paste
  // to happen.
  QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box.text(), "1.5");

  // setText() involves no key press, so letters stay; values loaded from the settings file rely on
  // this.
  window.period_box->setText("abc");
  EXPECT_EQ(window.period_box->text(), "abc");

  box.clear();
  // An input method delivers its text in a commit event and not as key presses, so this path needs
  // filtering of its own: "1一2a" leaves "12".
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("1一2a"));
  QApplication::sendEvent(&box, &commit);
  EXPECT_EQ(box.text(), "12");
}

TEST_F(MainWindowTest, EditingKeysPassTheTypingFilter) {
  MainWindow& window = start();
  TypedDigitsEdit& box = *window.min_reward_box;
  // The keys as the X server delivers them: Delete carries the character 127.
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* key_text;
    // Where the cursor stands in "123" decides which digit goes: Delete at 0 removes the 1, Delete
    // at 1 removes the 2, and Backspace at 3 removes the 3.
    int cursor;
    const char* expected;
  } cases[] = {
      {"Delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", 0, "23"},
      {"Delete of the keypad", Qt::Key_Delete, Qt::KeypadModifier, "\x7f", 1, "13"},
      {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", 3, "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.setText("123");
    box.setCursorPosition(c.cursor);
    // Built by hand so that the event carries exactly the text in the table. Neither character is
    // a digit, minus or point, so a filter going by the text alone would swallow these keys.
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString::fromLatin1(c.key_text));
    QApplication::sendEvent(&box, &press);
    EXPECT_EQ(box.text(), QString::fromLatin1(c.expected));
  }
}

// The hosting timer fires once, at the time it was armed for and never before it.
TEST_F(MainWindowTest, HostingTimerIsArmedForATime) {
  MainWindow& window = start();
  DeadlineTimer& timer = *window.hosting_timer;
  EXPECT_EQ(timer.objectName(), QString::fromUtf8("时钟1"));
  EXPECT_FALSE(timer.isActive());

  struct Case {
    std::chrono::nanoseconds wait;
    int interval_ms;
  } cases[] = {
      {std::chrono::milliseconds(1500), 1500},
      {std::chrono::microseconds(1200), 2},  // rounded up: never before the time armed for
      {std::chrono::nanoseconds(1), 1},
      {std::chrono::nanoseconds(0), 0},
      {-std::chrono::seconds(5), 0},
      {std::chrono::hours(24 * 365), INT_MAX},  // beyond what the timer holds: fires early, armed again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait.count());
    timer.arm_in(c.wait);
    EXPECT_TRUE(timer.isActive());
    EXPECT_TRUE(timer.isSingleShot());
    EXPECT_EQ(timer.interval(), c.interval_ms);
  }

  int fired = 0;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
  timer.arm_in(std::chrono::milliseconds(20));
  ASSERT_TRUE(QTest::qWaitFor([&] { return fired == 1; }, 2000));
  QTest::qWait(100);
  EXPECT_EQ(fired, 1) << "once";
  EXPECT_FALSE(timer.isActive());
}

TEST_F(MainWindowTest, MessageBoxForms) {
  start();
  // The answer has to be queued before the box opens, since show_message() returns only once the
  // box is answered.
  MessageBoxes::set_next_answer(QMessageBox::Ok);
  // GBK bytes followed by markup: the recorded text must have the characters converted and the
  // tags unchanged.
  show_message("\xC7\xEB\xC4\xFA\xCF\xC8\xB5\xC7\xC2\xBC\xC6\xDC\xCD\xA9\xB7\xBB <b>x</b>");
  struct Case {
    const char* name;
    QMessageBox::StandardButton answer;
    bool yes;
  } cases[] = {{"yes", QMessageBox::Yes, true}, {"no", QMessageBox::No, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageBoxes::set_next_answer(c.answer);
    // Only 是 makes ask_question() return true.
    EXPECT_EQ(ask_question(kQuitWhileHosting), c.yes);
  }
  EXPECT_FALSE(ask_question(kQuitWhileHosting)) << "unanswered, the default is no";

  const std::vector<MessageBoxes::Shown>& shown = MessageBoxes::shown();
  // One message and three questions, recorded in the order they were opened; the unanswered
  // question counts too.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].text, QString::fromUtf8("请您先登录栖桐坊 <b>x</b>"));
  EXPECT_EQ(shown[0].buttons, QMessageBox::Ok);
  EXPECT_EQ(shown[0].default_button, QMessageBox::Ok);
  // Title, icon and modality are the same for messages and questions; buttons and defaults differ
  // and are checked separately.
  for (const MessageBoxes::Shown& box : shown) {
    EXPECT_EQ(box.title, QString::fromUtf8("信息："));
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.modality, Qt::ApplicationModal);
  }
  EXPECT_EQ(shown[1].text, QString::fromUtf8("托管进行中，确定退出？"));
  EXPECT_EQ(shown[1].buttons, QMessageBox::Yes | QMessageBox::No);
  // With 否 as the default, Enter pressed by habit does not quit while hosting runs.
  EXPECT_EQ(shown[1].default_button, QMessageBox::No);
}

// Qt's own texts speak Chinese as the program does: the buttons of a message box, the
// context menu of an edit box.
TEST_F(MainWindowTest, QtsOwnTextsAreChinese) {
  MainWindow& window = start();
  QStringList buttons;
  MessageBoxes::set_next_answer(QMessageBox::Ok, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      for (QAbstractButton* button : box->buttons()) buttons << button->text();
    }
    return !buttons.isEmpty();
  });
  show_message(kPleaseLogIn);
  EXPECT_EQ(buttons, QStringList{QString::fromUtf8("确定")});

  QMessageBox choice(QMessageBox::NoIcon, {}, {}, QMessageBox::Save | QMessageBox::Cancel);
  EXPECT_EQ(choice.button(QMessageBox::Save)->text(), QString::fromUtf8("保存"));
  EXPECT_EQ(choice.button(QMessageBox::Cancel)->text(), QString::fromUtf8("取消"));
  const std::unique_ptr<QMenu> menu(window.price_low_box->createStandardContextMenu());
  QStringList items;
  for (const QAction* action : menu->actions()) items << action->text();
  EXPECT_TRUE(items.join(' ').contains(QString::fromUtf8("粘贴"))) << items.join(' ').toStdString();
}

TEST_F(MainWindowTest, EscapeClosesTheWindow) {
  MainWindow& window = start();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.price_low_box->setFocus();
  // The key goes to the edit box and not to the window, so this also shows that the typing filter
  // passes Escape on. Hosting is not running, so no question comes first.
  QTest::keyClick(window.price_low_box, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
}

// 抢先请求 is off unless the settings file says otherwise, and is saved each time it changes,
// beside the filter values, which stay as they were.
TEST_F(MainWindowTest, EarlyBuyerPageSwitchIsSavedWhenItChanges) {
  const std::string filters = "[shaixuan]\r\nje1=10\r\nje2=20\r\nyj=3\r\npl=1\r\n";
  dir_.write("pz.ini", filters);
  start();
  QCheckBox& box = *control<QCheckBox>("early_buyer_page_box");
  EXPECT_FALSE(box.isChecked());
  EXPECT_FALSE(program_->workflow().early_buyer_page());
  EXPECT_EQ(saved_file(), filters) << "nothing is written at start";

  box.click();
  EXPECT_TRUE(program_->workflow().early_buyer_page());
  EXPECT_EQ(saved_file(), filters + "[jiasu]\r\nxianqiang=1\r\n");
  box.click();
  EXPECT_FALSE(program_->workflow().early_buyer_page());
  EXPECT_EQ(saved_file(), filters + "[jiasu]\r\nxianqiang=0\r\n");

  program_.reset();
  dir_.write("pz.ini", filters + "[jiasu]\r\nxianqiang=1\r\n");
  start();
  EXPECT_TRUE(control<QCheckBox>("early_buyer_page_box")->isChecked());
  EXPECT_TRUE(program_->workflow().early_buyer_page());
}

// 随机间隔 and 冷却 are off unless the settings file says otherwise, reach hosting and are
// saved each time they change, beside 抢先请求.
TEST_F(MainWindowTest, PaceSettingsLoadFromTheFileAndAreSavedWhenTheyChange) {
  const std::string filters = "[shaixuan]\r\nje1=10\r\nje2=20\r\nyj=3\r\npl=1\r\n";
  dir_.write("pz.ini", filters);
  start();
  QCheckBox& random = *control<QCheckBox>("random_intervals_box");
  QSpinBox& rest = *control<QSpinBox>("rest_minutes_box");
  EXPECT_FALSE(random.isChecked());
  EXPECT_EQ(rest.value(), 0);
  EXPECT_FALSE(program_->workflow().random_intervals());
  EXPECT_EQ(saved_file(), filters) << "nothing is written at start";

  random.click();
  rest.setFocus();
  QTest::keyClick(&rest, Qt::Key_Up);
  EXPECT_TRUE(program_->workflow().random_intervals());
  EXPECT_EQ(saved_file(), filters + "[jiasu]\r\nsuiji=1\r\nlengque=1\r\n");
  random.click();
  rest.setValue(0);
  EXPECT_FALSE(program_->workflow().random_intervals());
  EXPECT_EQ(saved_file(), filters + "[jiasu]\r\nsuiji=0\r\nlengque=0\r\n");

  program_.reset();
  dir_.write("pz.ini", filters + "[jiasu]\r\nsuiji=1\r\nlengque=30\r\n");
  start();
  EXPECT_TRUE(control<QCheckBox>("random_intervals_box")->isChecked());
  EXPECT_EQ(control<QSpinBox>("rest_minutes_box")->value(), 30);
  EXPECT_TRUE(program_->workflow().random_intervals());
  EXPECT_EQ(saved_file(), filters + "[jiasu]\r\nsuiji=1\r\nlengque=30\r\n") << "loading saves nothing";
}

// A rest typed above a day is not cut to its first digits: the box shows the longest rest
// and the status bar, beside the state word, says what became of the number typed.
TEST_F(MainWindowTest, ARestTypedAboveADayBecomesADayAndIsTold) {
  start();
  QSpinBox& rest = *control<QSpinBox>("rest_minutes_box");
  const StatusMessage& message = *program_->window().status_message;
  struct Case {
    const char* typed;
    int value;
    const char* told;  // empty: nothing
  };
  const Case cases[] = {
      {"90", 90, ""},
      {"5000", 1440, "冷却（分钟）最多 1440，输入的 5000 已改为 1440"},
      {"1440", 1440, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    rest.setFocus();
    rest.selectAll();
    QTest::keyClicks(&rest, c.typed);
    EXPECT_EQ(rest.text(), c.typed) << "every digit typed stays";
    QTest::keyClick(&rest, Qt::Key_Return);
    EXPECT_EQ(rest.value(), c.value);
    EXPECT_EQ(saved_file(), "[jiasu]\r\nlengque=" + std::to_string(c.value) + "\r\n");
    if (*c.told) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return message.text() == QString::fromUtf8(c.told); }, 5000))
          << message.text().toStdString();
      EXPECT_TRUE(program_->window().hosting_state_label->isVisible());
    }
  }
}

// Each box of 托管设置 is named by its label for a screen reader, not by the group.
TEST_F(MainWindowTest, EachBoxIsNamedByItsLabel) {
  MainWindow& window = start();
  const std::pair<QWidget*, const char*> boxes[] = {
      {window.price_low_box, "金额区间（下限）"}, {window.price_high_box, "金额区间（上限）"},
      {window.min_reward_box, "最低佣金"},         {window.period_box, "刷新频率（秒）"},
      {window.rest_minutes_box, "冷却（分钟）"},   {window.hours_from_box, "托管时段（开始）"},
      {window.hours_to_box, "托管时段（结束）"},
  };
  for (const auto& [box, name] : boxes) {
    SCOPED_TRACE(name);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name), QString::fromUtf8(name));
  }
}

// Ten steps of 冷却 make one write of pz.ini a moment later, holding the last.
TEST_F(MainWindowTest, TenStepsOfTheRestBoxWriteTheFileOnce) {
  const std::string filters = "[shaixuan]\r\nje1=10\r\nje2=20\r\nyj=3\r\npl=1\r\n";
  dir_.write("pz.ini", filters);
  start();
  FileRenames renames(dir_.path());
  QSpinBox& rest = *control<QSpinBox>("rest_minutes_box");
  rest.setFocus();
  for (int step = 0; step < 10; ++step) QTest::keyClick(&rest, Qt::Key_Up, Qt::NoModifier, 5);  // ms apart
  EXPECT_EQ(rest.value(), 10);

  ASSERT_TRUE(QTest::qWaitFor([&] { return renames.count("pz.ini") > 0; }, 5000));
  QTest::qWait(2 * static_cast<int>(kSettingsCoalescing.count()));
  EXPECT_EQ(renames.count("pz.ini"), 1);
  EXPECT_EQ(dir_.read("pz.ini"), filters + "[jiasu]\r\nlengque=10\r\n");
}

// Root writes anywhere but below a file: there, a change is told in the status bar, and
// is in force all the same.
TEST_F(MainWindowTest, ASettingThatCannotBeSavedIsToldInTheStatusBar) {
  dir_.write("file", "x");
  program_ = std::make_unique<Program>(dir_.file("file"), "http://www.localhost:9");
  program_->start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&program_->window()));
  control<QCheckBox>("random_intervals_box")->click();
  const StatusMessage& message = *program_->window().status_message;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return message.text() == QString::fromUtf8("设置保存失败：未能写入 pz.ini"); }, 5000))
      << message.text().toStdString();
  EXPECT_TRUE(program_->window().hosting_state_label->isVisible()) << "the state word stays beside it";
  EXPECT_TRUE(program_->workflow().random_intervals());
}

TEST_F(MainWindowTest, FilterBoxesFilledFromSettingsAtStart) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: no file
    // In the order je1, je2, yj, pl. A missing key or a missing file leaves its box empty.
    const char* boxes[4];
  } cases[] = {
      {"no file", nullptr, {"", "", "", ""}},
      {"one key", "[shaixuan]\r\nje1=10\r\n", {"10", "", "", ""}},
      {"blanks and letters", "[shaixuan]\r\nje2=abc\r\nyj = 2.5 \r\npl = 30\r\n", {"", "abc", "2.5", "30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case wrote; removing a file that does not exist is no error, so the
    // first case passes too.
    fs::remove(dir_.file("pz.ini"));
    if (c.file) dir_.write("pz.ini", c.file);
    MainWindow& window = start();
    // The same order as the expected texts. In the last case, "yj = 2.5 " gives "2.5": blanks
    // around key and value are dropped, while the letters in je2 are kept.
    TypedDigitsEdit* boxes[] = {window.price_low_box, window.price_high_box, window.min_reward_box, window.period_box};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(boxes[i]->text(), QString::fromUtf8(c.boxes[i])) << i;
    EXPECT_EQ(window.login_button->text(), QString::fromUtf8("点击登陆栖桐坊"));
  }
}

TEST_F(MainWindowTest, ButtonsRefuseWorkBeforeLogin) {
  MainWindow& window = start();
  WidgetTaskWindow(window, system_clocks(), program_->settings()).append_row("1");
  window.period_box->setText("1");
  window.refresh_button->click();
  window.hosting_button->click();
  EXPECT_EQ(MessageBoxes::shown_texts(),
            QStringList({QString::fromUtf8("请您先登录栖桐坊"), QString::fromUtf8("请您先登录栖桐坊")}));
  EXPECT_EQ(window.task_list->rowCount(), 1);
  EXPECT_FALSE(window.hosting_timer->isActive());
  program_->settings().flush();
  EXPECT_FALSE(fs::exists(dir_.file("pz.ini")));
  EXPECT_FALSE(program_->login_process().running());  // no login window unless asked
}

TEST_F(MainWindowTest, LoggedInButtonsAndTimerDriveTheWorkflow) {
  sim::SiteSimulator site;
  ASSERT_TRUE(site.start());
  sim::Scenario scenario = site.scenario();
  scenario.tasks = {{"17", "12.00", "3.50"}, {"18", "30.00", "9.00"}};
  site.set_scenario(scenario);

  MainWindow& window = start(site.site_address());
  log_in(*program_);

  window.refresh_button->click();  // the list comes when the hall is in; the window goes on meanwhile
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.task_list->rowCount() == 2; }, 5000));
  EXPECT_TRUE(MessageBoxes::shown_texts().isEmpty());
  EXPECT_EQ(window.task_list->item(1, kTaskIdColumn)->text(), "18");
  EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());

  window.price_low_box->setText("10");
  window.price_high_box->setText("11");
  window.min_reward_box->setText("3");
  window.period_box->setText("0.5");
  window.hosting_button->click();
  EXPECT_EQ(program_->workflow().schedule().period(), std::chrono::milliseconds(500));
  EXPECT_TRUE(window.hosting_timer->isActive());
  EXPECT_EQ(saved_file(), "[shaixuan]\r\nje1=10\r\nje2=11\r\nyj=3\r\npl=0.5\r\n");

  // The tick: no price lies between 10 and 11.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.task_list->item(0, kStatusColumn) &&
                                           !window.task_list->item(0, kStatusColumn)->text().isEmpty(); }, 5000));
  EXPECT_EQ(window.task_list->item(0, kStatusColumn)->text(), QString::fromUtf8("不符合条件"));
  program_->workflow().stop_hosting_clicked();
}

// The list is rebuilt off the widget while a tick runs; once the tick ends the widget shows
// every row with its status.
TEST_F(MainWindowTest, WidgetShowsEveryRowAndStatusAfterATick) {
  sim::SiteSimulator site;
  ASSERT_TRUE(site.start());
  sim::Scenario scenario = site.scenario();
  // One task for each outcome: the first is turned down by the filter, the second is taken, and
  // the third comes too late to be examined.
  scenario.tasks = {{"16", "30.00", "9.00"}, {"17", "12.00", "3.50"}, {"18", "13.00", "4.00"}};
  site.set_scenario(scenario);
  MainWindow& window = start(site.site_address());
  // The list is read only after hosting has stopped, so no tick can be rebuilding it during the
  // checks.
  ASSERT_TRUE(host_until_stopped(*program_));

  const char* shown[][5] = {
      {"1", "16", "30.00", "9.00", "不符合条件"},
      {"2", "17", "12.00", "3.50", "成功抢到任务-----buyer-b"},
      {"3", "18", "13.00", "4.00", ""},  // after the task taken: not looked at
  };
  QTableWidget& list = *window.task_list;
  ASSERT_EQ(list.rowCount(), 3);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < kTaskColumnCount; ++column) {
      SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
      const QTableWidgetItem* item = list.item(row, column);
      // A cell that was never written has no item and counts as empty, as the last row's status
      // may.
      EXPECT_EQ(item ? item->text() : QString(), QString::fromUtf8(shown[row][column]));
    }
  }
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const bool taken = row == 1;
    // Checks both directions: the taken row must have the colour, and the other two must not.
    EXPECT_EQ(list.item(row, kRowNumberColumn)->background().color() == QColor(kTakenRowBackground), taken);
  }
  const QString status = hosting_status();
  // The round number that follows is left open, because it may vary between runs.
  EXPECT_TRUE(status.startsWith(QString::fromUtf8("已停止：抢到任务 · 第 "))) << status.toStdString();
  // Three rows were read but only one counts as tried: the row the filter turned down and the row
  // after the grab are not attempts.
  EXPECT_TRUE(status.contains(QString::fromUtf8(" · 读到 3 行 · 尝试 1 个任务 · 已抢到 1 个任务"))) << status.toStdString();
}

// A message box runs its own modal loop; a grab waiting for the buyer page goes on inside
// it, and the post-back goes out while the box is still up.
TEST_F(MainWindowTest, AGrabGoesOnWhileAMessageBoxIsUp) {
  using namespace std::chrono_literals;
  sim::SiteSimulator site;
  ASSERT_TRUE(site.start());
  // The delay holds back answers under this path for 300 ms, so the grab is still waiting for the
  // buyer page when the message box opens.
  site.change_scenario([](sim::Scenario& s) {
    s.tasks = {{"17", "12.00", "3.50"}};
    s.fault = sim::Fault::kDelay;
    s.fault_path = "/member/view/";
    s.delay = 300ms;
  });
  MainWindow& window = start(site.site_address());
  set_up_hosting(*program_);
  // Looks through the requests the site has recorded so far; the method tells the fetch of the
  // buyer page (GET) from the post-back (POST).
  const auto seen = [&site](const std::string& method) {
    for (const sim::RecordedRequest& r : site.requests())
      if (r.method() == method && r.target().starts_with("/member/view/choiceBuyer.aspx")) return true;
    return false;
  };
  window.hosting_button->click();
  // Makes sure the grab is under way before the box opens; otherwise the test would prove nothing
  // about the two overlapping.
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen("GET"); }, 5000)) << "the buyer page was never asked";

  // The box opens for real; it is answered once the post-back is in, or at the time limit.
  bool posted_while_box_up = false;
  // The assignment is intended: each poll stores its result and also returns it, so the flag holds
  // the last answer. It stays false if the box was closed by the time limit.
  MessageBoxes::set_next_answer(QMessageBox::Ok, [&] { return posted_while_box_up = seen("POST"); });
  show_message(kLoginSucceeded);  // returns when the box is answered

  EXPECT_TRUE(posted_while_box_up) << "the grab waited for the box";
  // The box closes as soon as the post-back is seen, which can be before its reply is handled; the
  // timer stopping marks the end of the grab.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.hosting_timer->isActive(); }, 5000));
  EXPECT_EQ(window.task_list->item(0, kStatusColumn)->text(), QString::fromUtf8("成功抢到任务-----buyer-b"));
}

// 停止托管 is enabled while hosting runs; a click stops the timer at once and says so.
TEST_F(MainWindowTest, StopButtonStopsHosting) {
  MainWindow& window = start();
  QPushButton& stop = *control<QPushButton>("stop_hosting_button");
  EXPECT_EQ(stop.text(), QString::fromUtf8("停止托管"));
  // The same rectangle as acknowledge_button, so the two buttons share one place in the window.
  EXPECT_EQ(stop.geometry(), QRect(600, 12, 112, 40));
  EXPECT_FALSE(stop.isEnabled());

  // A period of 60 seconds is far longer than the test, so the timer does not run out between the
  // checks.
  ASSERT_TRUE(start_hosting(*program_, "60"));
  EXPECT_TRUE(stop.isEnabled());
  EXPECT_TRUE(hosting_status().startsWith(QString::fromUtf8("托管中 · 每 60 秒"))) << hosting_status().toStdString();

  stop.click();
  EXPECT_FALSE(window.hosting_timer->isActive());
  EXPECT_FALSE(stop.isEnabled());
  EXPECT_TRUE(hosting_status().startsWith(QString::fromUtf8("已停止托管"))) << hosting_status().toStdString();
  // Stopping is reported in the status bar alone, without a box to answer.
  EXPECT_TRUE(MessageBoxes::shown_texts().isEmpty());
}

// Esc and the close box while hosting ask first; only 是 ends the program.
TEST_F(MainWindowTest, ClosingWhileHostingAsks) {
  struct Case {
    const char* name;
    bool by_escape;
    QMessageBox::StandardButton answer;
    bool closed;
  } cases[] = {
      {"Esc, no", true, QMessageBox::No, false},
      {"close box, no", false, QMessageBox::No, false},
      {"Esc, yes", true, QMessageBox::Yes, true},
      {"close box, yes", false, QMessageBox::Yes, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageBoxes::reset();
    MessageBoxes::answer_unasked_with_default(true);
    MainWindow& window = start();
    ASSERT_TRUE(start_hosting(*program_, "60"));
    MessageBoxes::set_next_answer(c.answer);
    if (c.by_escape) {
      window.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
      QTest::keyClick(window.price_low_box, Qt::Key_Escape);
    } else {
      window.close();  // what the close box does
    }
    EXPECT_EQ(MessageBoxes::shown_texts(), QStringList{QString::fromUtf8("托管进行中，确定退出？")});
    EXPECT_EQ(window.isVisible(), !c.closed);
    if (!c.closed) {
      EXPECT_TRUE(window.hosting_timer->isActive()) << "hosting goes on";
    }
    program_->workflow().stop_hosting_clicked();
  }
}

// What is typed is what is used: the period keeps its fraction, a bound its leading
// integer, and the status bar shows the bounds in force.
TEST_F(MainWindowTest, TypedFractionsAreUsedAsShown) {
  MainWindow& window = start();
  set_up_hosting(*program_);
  window.price_low_box->clear();
  window.period_box->clear();
  QTest::keyClicks(window.price_low_box, "12.5");
  QTest::keyClicks(window.period_box, "2.5");
  EXPECT_EQ(window.price_low_box->text(), "12.5");
  window.hosting_button->click();

  EXPECT_EQ(program_->workflow().schedule().period(), std::chrono::milliseconds(2500));
  EXPECT_TRUE(hosting_status().startsWith(QString::fromUtf8("托管中 · 每 2.5 秒 · 12 < 价格 < 20，佣金 > 3")))
      << hosting_status().toStdString();
  EXPECT_EQ(saved_file(), "[shaixuan]\r\nje1=12.5\r\nje2=20\r\nyj=3\r\npl=2.5\r\n");
  program_->workflow().stop_hosting_clicked();
}

// A box edited while hosting runs counts when its editing ends: refused, the box is framed
// with the reason as its tip and the filter in force stays; accepted, it is saved.
TEST_F(MainWindowTest, AnEditWhileHostingIsCheckedWhenItIsDone) {
  MainWindow& window = start();
  set_up_hosting(*program_);
  window.hosting_button->click();
  ASSERT_TRUE(window.hosting_timer->isActive());
  const QString own_tip = window.price_high_box->toolTip();

  window.price_high_box->setFocus();
  window.price_high_box->clear();
  QTest::keyClick(window.price_high_box, Qt::Key_Return);
  EXPECT_EQ(window.price_high_box->toolTip(), QString::fromUtf8("金额区间（上限）为空，没有价格能通过，修改未生效"));
  EXPECT_FALSE(window.price_high_box->styleSheet().isEmpty()) << "framed";
  EXPECT_TRUE(hosting_status().contains(QString::fromUtf8("10 < 价格 < 20，佣金 > 3 · 金额区间（上限）为空")))
      << hosting_status().toStdString();
  EXPECT_EQ(saved_file(), "[shaixuan]\r\nje1=10\r\nje2=20\r\nyj=3\r\npl=0.5\r\n") << "not saved";

  QTest::keyClicks(window.price_high_box, "30");
  QTest::keyClick(window.price_high_box, Qt::Key_Return);
  EXPECT_EQ(window.price_high_box->toolTip(), own_tip);
  EXPECT_TRUE(window.price_high_box->styleSheet().isEmpty());
  EXPECT_TRUE(hosting_status().contains(QString::fromUtf8("10 < 价格 < 30，佣金 > 3"))) << hosting_status().toStdString();
  EXPECT_EQ(saved_file(), "[shaixuan]\r\nje1=10\r\nje2=30\r\nyj=3\r\npl=0.5\r\n");
  program_->workflow().stop_hosting_clicked();
}

// A bound beyond 32 bits is refused at 开始托管 with a message naming its box.
TEST_F(MainWindowTest, BoundBeyond32BitsIsRefused) {
  MainWindow& window = start();
  set_up_hosting(*program_);
  window.price_high_box->setText("2147483648");
  window.hosting_button->click();

  EXPECT_EQ(MessageBoxes::shown_texts(),
            QStringList{QString::fromUtf8("金额区间（上限）的数值超出范围（-2147483648 到 2147483647），未开始托管")});
  EXPECT_FALSE(window.hosting_timer->isActive());
  program_->settings().flush();
  EXPECT_FALSE(fs::exists(dir_.file("pz.ini"))) << "nothing saved";
}

// The status bar cuts no text unseen: a text wider than its label ends in "…", and the
// whole text is the tooltip.
TEST_F(MainWindowTest, StatusBarElidesAndShowsTheWholeTextAsTooltip) {
  MainWindow& window = start();
  ElidedLabel& label = *window.hosting_status_label;
  // Repeated so that the text is far wider than the label.
  const QString whole = QString::fromUtf8("托管中（每 1 秒） · 任务大厅：711 发送请求失败!（连接被拒绝） · ").repeated(4) +
                        QString::fromUtf8("已抢到 0 个任务");
  label.show_text(whole);
  // text() returns the whole text even when it is cut; only drawn_text() holds the shortened form.
  EXPECT_EQ(label.text(), whole);
  EXPECT_EQ(label.toolTip(), whole);
  // A long text must not stretch the label beyond the window.
  EXPECT_LE(label.width(), window.width());
  const QString drawn = label.drawn_text();
  EXPECT_TRUE(drawn.endsWith(QChar(0x2026))) << drawn.toStdString();
  // The width is measured with the ellipsis included, since that has to fit inside the label too.
  EXPECT_LE(label.fontMetrics().horizontalAdvance(drawn), label.contentsRect().width());

  // A text that fits is drawn unchanged, and the tooltip follows it instead of keeping the earlier
  // long one.
  label.show_text(QString::fromUtf8("未托管"));
  EXPECT_EQ(label.drawn_text(), QString::fromUtf8("未托管"));
  EXPECT_EQ(label.toolTip(), QString::fromUtf8("未托管"));
}

// After 推送设置 is saved, the status bar says what is set now, not how an earlier push went.
TEST_F(MainWindowTest, AfterSavingPushUrlsTheStatusBarShowsTheSetting) {
  MainWindow& window = start();
  // Plants the result of an earlier push, which saving has to replace.
  window.push_status_label->show_text(QString::fromUtf8("推送未发送：未设置推送地址"));
  // Run inside the dialog's own loop; the later one closes it should the first miss it.
  QTimer::singleShot(0, &window, [&window] {
    // The timer is set before the click because the click does not return while the dialog is
    // open; it fires in the dialog's own event loop.
    if (auto* dialog = window.findChild<PushSettingsDialog*>()) {
      // One address per line, so two lines make the 2 in the status text.
      dialog->urls_edit->setPlainText("json://127.0.0.1:9/push\nntfy://topic");
      dialog->save_button->click();
    }
  });
  // Tied to the window, so it does not fire once the window is destroyed; if the dialog has
  // already closed, it finds none and does nothing.
  QTimer::singleShot(10000, &window, [&window] {
    if (auto* dialog = window.findChild<PushSettingsDialog*>()) dialog->reject();
  });
  window.push_settings_button->click();
  // Checked after the dialog has closed, since only then does click() return.
  EXPECT_EQ(window.push_status_label->text(), QString::fromUtf8("已设置 2 个推送地址"));
}

}  // namespace
}  // namespace qtf
