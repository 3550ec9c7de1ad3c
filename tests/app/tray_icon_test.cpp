// The program in a tray: a stand-in StatusNotifierWatcher on a private session bus (ctest
// runs this under dbus-run-session, on the X display), the real window hosting against the
// simulator, and the item read as a panel reads it: its icon and tooltip following hosting's
// state, its menu, a click on it; closing the window while hosting, with a tray and without.
#include <gtest/gtest.h>

#include <QTest>

#include "app/shell/program.h"
#include "fake_notification_service.h"
#include "hosting_setup.h"
#include "tray_stand_in.h"
#include "testing/utf8_text.h"
#include "widgets/show_message.h"

namespace qtf {
namespace {


// The colour at a point of the 128-pixel grid the icon is drawn on.
QColor icon_colour(const QImage& icon, int x, int y) {
  return icon.pixelColor(x * icon.width() / 128, y * icon.height() / 128);
}

// Near enough to tell the icon's colours apart after scaling.
bool looks_like(const QColor& seen, const QColor& expected) {
  return std::abs(seen.red() - expected.red()) < 40 && std::abs(seen.green() - expected.green()) < 40 &&
         std::abs(seen.blue() - expected.blue()) < 40;
}

const QColor kGreenTile(0x2e, 0x7d, 0x32);
const QColor kGreyTile(0x75, 0x75, 0x75);
const QColor kRedBadge(0xc6, 0x28, 0x28);
const QColor kAmberBadge(0xff, 0x8f, 0x00);

class TrayIconTest : public OneTaskSiteTest {
 protected:
  // Once the program's item is in the tray.
  [[nodiscard]] ::testing::AssertionResult in_tray() {
    if (!QTest::qWaitFor([&] { return !tray_.items().isEmpty(); }, 10000))
      return ::testing::AssertionFailure() << "no item registered";
    item_ = std::make_unique<TrayItem>(tray_.items().front());
    return ::testing::AssertionSuccess();
  }
  bool tooltip_begins(const char* text) {
    return QTest::qWaitFor([&] { return item_->tooltip().startsWith(utf8(text)); }, 10000);
  }
  QStringList visible_labels() const {
    QStringList labels;
    for (const TrayMenuEntry& entry : item_->menu())
      if (entry.visible && !entry.separator) labels << entry.label;
    return labels;
  }

  TrayStandIn tray_;
  std::unique_ptr<TrayItem> item_;
};

// Idle, hosting, a trouble, a take ringing, acknowledged: the icon and the tooltip say each.
TEST_F(TrayIconTest, TheIconAndTheTooltipFollowHostingsState) {
  ASSERT_TRUE(tray_.start());
  Program& program = start_program();
  ASSERT_TRUE(in_tray());
  EXPECT_TRUE(program.tray().in_tray());
  EXPECT_TRUE(tooltip_begins("未托管"));
  QImage icon = item_->icon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_TRUE(looks_like(icon_colour(icon, 13, 64), kGreyTile)) << "idle: " << icon_colour(icon, 13, 64).name().toStdString();

  ASSERT_TRUE(start_hosting(program));
  ASSERT_TRUE(QTest::qWaitFor([&] { return program.workflow().ticks() >= 1; }, 5000));
  EXPECT_TRUE(tooltip_begins("托管中 · 每 0.5 秒")) << item_->tooltip().toStdString();
  EXPECT_TRUE(item_->tooltip().contains(utf8(" · 第 "))) << "the last tick: " << item_->tooltip().toStdString();
  icon = item_->icon();
  EXPECT_TRUE(looks_like(icon_colour(icon, 13, 64), kGreenTile));
  EXPECT_TRUE(looks_like(icon_colour(icon, 80, 96), kGreenTile)) << "no badge";

  site_.change_scenario([](sim::Scenario& s) { s.fault = sim::Fault::kRefuse; });
  EXPECT_TRUE(tooltip_begins("无法连接")) << item_->tooltip().toStdString();
  EXPECT_TRUE(looks_like(icon_colour(item_->icon(), 80, 96), kRedBadge));

  site_.change_scenario([](sim::Scenario& s) { s.fault = sim::Fault::kNone; });
  take_tasks();
  ASSERT_TRUE(tooltip_begins("已停止：抢到任务")) << item_->tooltip().toStdString();
  EXPECT_TRUE(looks_like(icon_colour(item_->icon(), 80, 96), kAmberBadge)) << "a take rings";

  program.ringing().acknowledge();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !looks_like(icon_colour(item_->icon(), 80, 96), kAmberBadge); }, 5000));
  EXPECT_TRUE(looks_like(icon_colour(item_->icon(), 13, 64), kGreyTile)) << "idle again";
}

TEST_F(TrayIconTest, TheMenuHoldsItsEntriesAndTheyWork) {
  ASSERT_TRUE(tray_.start());
  Program& program = start_program();
  ASSERT_TRUE(in_tray());
  QStringList all;
  for (const TrayMenuEntry& entry : item_->menu()) all << (entry.separator ? QStringLiteral("-") : entry.label);
  EXPECT_EQ(all, (QStringList{utf8("显示窗口"), utf8("开始托管"), utf8("停止托管"), utf8("知道了"), utf8("托管记录"),
                              QStringLiteral("-"), utf8("退出")}));
  EXPECT_EQ(visible_labels(), (QStringList{utf8("显示窗口"), utf8("开始托管"), utf8("托管记录"), utf8("退出")}));

  set_up_hosting(program);
  ASSERT_TRUE(item_->click(utf8("开始托管")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return program.workflow().hosting_runs(); }, 5000)) << "开始托管 from the tray";
  EXPECT_TRUE(QTest::qWaitFor([&] { return visible_labels().contains(utf8("停止托管")); }, 5000));
  EXPECT_FALSE(visible_labels().contains(utf8("开始托管")));

  ASSERT_TRUE(item_->click(utf8("停止托管")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !program.workflow().hosting_runs(); }, 5000)) << "停止托管 from the tray";

  take_tasks();
  ASSERT_TRUE(host_until_stopped(program));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visible_labels().contains(utf8("知道了")); }, 5000)) << "a take rings";
  ASSERT_TRUE(item_->click(utf8("知道了")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !program.ringing().ringing(); }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !visible_labels().contains(utf8("知道了")); }, 5000));
}

// Hosting goes on in the tray; the first close says so, later ones do not; a click on the
// icon brings the window back.
TEST_F(TrayIconTest, ClosingWhileHostingGoesToTheTrayAndAClickBringsTheWindowBack) {
  FakeNotificationService desktop;
  ASSERT_TRUE(desktop.start());
  ASSERT_TRUE(tray_.start());
  Program& program = start_program();
  ASSERT_TRUE(in_tray());
  ASSERT_TRUE(start_hosting(program));
  MainWindow& window = program.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  for (int close = 1; close <= 2; ++close) {
    SCOPED_TRACE(close);
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(MessageBoxes::shown_texts().isEmpty()) << "nothing asked";
    const int ticks = program.workflow().ticks();
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.workflow().ticks() > ticks; }, 5000)) << "hosting goes on";
    item_->activate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 5000)) << "a click on the icon";
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.calls.isEmpty(); }, 5000));
  EXPECT_EQ(desktop.calls.size(), 1) << "said the first time only";
  EXPECT_EQ(desktop.calls[0].summary, utf8("栖桐坊抢单程序仍在托盘中托管"));

  program.window().stop_hosting_button->click();
  window.close();
  EXPECT_FALSE(window.isVisible()) << "not hosting: it closes";
  EXPECT_TRUE(MessageBoxes::shown_texts().isEmpty());
}

TEST_F(TrayIconTest, WithoutATrayClosingWhileHostingAsksAsBefore) {
  Program& program = start_program();
  EXPECT_FALSE(program.tray().in_tray());
  ASSERT_TRUE(start_hosting(program));
  MessageBoxes::set_next_answer(QMessageBox::No);
  program.window().close();
  EXPECT_EQ(MessageBoxes::shown_texts(), QStringList{utf8("托管进行中，确定退出？")});
  EXPECT_TRUE(program.window().isVisible());
  EXPECT_TRUE(program.workflow().hosting_runs());
}

// Started with the session (--autostart): the window stays in the tray where there is one.
TEST_F(TrayIconTest, StartedWithTheSessionItOpensToTheTrayWhereThereIsOne) {
  program_ = std::make_unique<Program>(dir_.path(), site_.site_address());
  program_->start(true);
  EXPECT_TRUE(program_->window().isVisible()) << "no tray: the window";

  ASSERT_TRUE(tray_.start());
  program_ = std::make_unique<Program>(dir_.path(), site_.site_address());
  program_->start(true);
  EXPECT_TRUE(program_->tray().in_tray());
  EXPECT_FALSE(program_->window().isVisible());
  ASSERT_TRUE(in_tray());
  item_->activate();
  EXPECT_TRUE(QTest::qWaitFor([&] { return program_->window().isVisible(); }, 5000));
}

// A panel that starts after the program: the icon goes into it when it comes.
TEST_F(TrayIconTest, ATrayThatComesUpLaterIsFound) {
  Program& program = start_program();
  EXPECT_FALSE(program.tray().in_tray());
  ASSERT_TRUE(tray_.start());
  ASSERT_TRUE(in_tray()) << "within the next look, five seconds on";
  EXPECT_TRUE(program.tray().in_tray());
}

}  // namespace
}  // namespace qtf
