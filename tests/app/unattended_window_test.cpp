// Hosting left alone for hours, in the real window: the inhibitor taken from a stand-in
// login manager and given back, a wake-up caught up with, a take that rings until the
// worker acknowledges it, and the hosting hours in the window and the settings file. One
// private bus serves as both the system bus and the session bus.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <memory>

#include "app/power/hosting_power.h"
#include "app/shell/program.h"
#include "fake_notification_service.h"
#include "hosting_setup.h"
#include "logind_stand_in.h"
#include "settings/profile_file.h"
#include "site_simulator.h"
#include "testing/temp_dir.h"
#include "testing/utf8_text.h"
#include "window_test_guard.h"

namespace qtf {
namespace {

using namespace std::chrono_literals;

// What is blocked, who blocks it, why, and the mode, joined by "|". Comparing with this
// one-element list also checks that there is no second inhibitor.
const QStringList kHostingInhibitor = {utf8("sleep:idle|栖桐坊抢单程序|托管进行中|block")};

TEST(HostingPower, HoldsTheInhibitorWhileOnAndGivesItBack) {
  LogindStandIn logind;
  ASSERT_TRUE(logind.start());
  HostingPower power;
  QSignalSpy unavailable(&power, &HostingPower::unavailable);

  power.keep_awake(true);
  // The login manager's answer arrives through the event loop, so holding() turns true only some
  // time after keep_awake(true) has returned.
  ASSERT_TRUE(QTest::qWaitFor([&] { return power.holding(); }, 5000));
  EXPECT_EQ(logind.inhibitors(), kHostingInhibitor);
  power.keep_awake(true);
  EXPECT_EQ(logind.inhibitors(), kHostingInhibitor) << "one inhibitor, however often hosting is shown running";

  power.keep_awake(false);
  // The power object lets go within the call itself, while the login manager learns of it later;
  // hence a plain check here and a wait on the next line.
  EXPECT_FALSE(power.holding());
  EXPECT_TRUE(QTest::qWaitFor([&] { return logind.inhibitors().isEmpty(); }, 5000)) << logind.inhibitors().join(' ').toStdString();
  EXPECT_EQ(unavailable.count(), 0);
}

TEST(HostingPower, ReleasedBeforeTheAnswerCameItHoldsNothing) {
  LogindStandIn logind;
  ASSERT_TRUE(logind.start());
  HostingPower power;
  power.keep_awake(true);
  // No event loop runs between the two calls, so the release comes before an answer to the first
  // could be handled.
  power.keep_awake(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return logind.inhibitors().isEmpty(); }, 5000));
  EXPECT_FALSE(power.holding());
}

TEST(HostingPower, WithoutALoginManagerSaysSoOnce) {
  // No LogindStandIn is started here, so the request for an inhibitor finds nobody to grant it.
  HostingPower power;
  QSignalSpy unavailable(&power, &HostingPower::unavailable);
  power.keep_awake(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return unavailable.count() == 1; }, 5000));
  power.keep_awake(false);
  power.keep_awake(true);
  // The second request gets its time to fail before the count is compared; a count still at 1 then
  // means that the second failure was not announced again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !power.asking(); }, 5000));
  EXPECT_EQ(unavailable.count(), 1);
  EXPECT_FALSE(power.holding());
}

TEST(HostingPower, TellsTheWakeUpTheLoginManagerAnnounces) {
  LogindStandIn logind;
  ASSERT_TRUE(logind.start());
  HostingPower power;
  QSignalSpy woke(&power, &HostingPower::woke);
  // True announces that sleep is coming, false that it is over. The pair must give one woke
  // signal, not two.
  logind.prepare_for_sleep(true);
  logind.prepare_for_sleep(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return woke.count() == 1; }, 5000));
  EXPECT_GE(woke.at(0).at(0).toLongLong(), 0);
}

class UnattendedWindowTest : public OneTaskSiteTest {
 protected:
  // Reads through program_, so it may be called only between start_program() and program_.reset().
  QString status_text() const { return program_->window().hosting_status_label->text(); }
};

TEST_F(UnattendedWindowTest, HostingHoldsTheInhibitorUntilItStopsForAnyReason) {
  LogindStandIn logind;
  ASSERT_TRUE(logind.start());
  Program& program = start_program();
  ASSERT_TRUE(start_hosting(program));
  // Seen held before each of the three ends below, so that an empty list afterwards shows a
  // release and not a hosting that never took the inhibitor.
  ASSERT_TRUE(QTest::qWaitFor([&] { return logind.inhibitors() == kHostingInhibitor; }, 5000));

  program.window().stop_hosting_button->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return logind.inhibitors().isEmpty(); }, 5000)) << "停止托管";

  program.window().hosting_button->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logind.inhibitors() == kHostingInhibitor; }, 5000));
  take_tasks();
  // Nobody presses stop this time: the take ends hosting by itself, which shows as the timer going
  // idle.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !program.window().hosting_timer->isActive(); }, 10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return logind.inhibitors().isEmpty(); }, 5000)) << "a task taken";

  program.window().hosting_button->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logind.inhibitors() == kHostingInhibitor; }, 5000));
  program_.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return logind.inhibitors().isEmpty(); }, 5000)) << "the program's end";
}

TEST_F(UnattendedWindowTest, AWakeUpRunsATickAtOnceAndTheStatusBarSaysSo) {
  LogindStandIn logind;
  ASSERT_TRUE(logind.start());
  Program& program = start_program();
  ASSERT_TRUE(start_hosting(program, "600"));  // the first tick ten minutes away
  logind.prepare_for_sleep(true);
  logind.prepare_for_sleep(false);
  // With a period of 600 s, a tick within these 5 s can come only from the wake-up.
  ASSERT_TRUE(QTest::qWaitFor([&] { return program.workflow().ticks() == 1; }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return status_text().contains(utf8(" · 休眠 ")); }, 5000)) << status_text().toStdString();
}

TEST_F(UnattendedWindowTest, WithoutALoginManagerTheStatusBarSaysSoAndHostingGoesOn) {
  Program& program = start_program();
  ASSERT_TRUE(start_hosting(program));
  EXPECT_TRUE(QTest::qWaitFor([&] { return status_text().contains(utf8("无法阻止系统休眠（没有 logind）")); }, 5000))
      << status_text().toStdString();
  // Two ticks rather than one, to show that the timer keeps running after the inhibitor was not to
  // be had.
  EXPECT_TRUE(QTest::qWaitFor([&] { return program.workflow().ticks() >= 2; }, 5000));
}

// The three ways the worker says they saw the take; each stops the repeats.
TEST_F(UnattendedWindowTest, ATakeRingsUntilTheWorkerAcknowledgesIt) {
  FakeNotificationService desktop;
  ASSERT_TRUE(desktop.start());
  // Lambdas without captures convert to this plain function pointer, which is why the program and
  // the desktop are handed in as arguments.
  struct Case {
    const char* name;
    void (*acknowledge)(Program&, FakeNotificationService&);
  };
  const Case cases[] = {
      {"知道了 in the window", [](Program& p, FakeNotificationService&) { p.window().acknowledge_button->click(); }},
      {"the notice's action",
       [](Program&, FakeNotificationService& d) { d.invoke_action(1, QStringLiteral("acknowledge")); }},
      {"开始托管", [](Program& p, FakeNotificationService&) { p.window().hosting_button->click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so that calls[0] is this case's first notice and not one left by the
    // case before.
    desktop.calls.clear();
    site_.change_scenario([](sim::Scenario& s) { s.default_check_msg = "nolifang"; });
    Program& program = start_program();
    // Short enough for the notice and two repeats to arrive well within the 10 s wait.
    program.ringing().set_interval(100ms);
    ASSERT_TRUE(host_until_stopped(program));
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.calls.size() >= 3; }, 10000)) << "the first notice and two repeats";
    const MainWindow& window = program.window();
    EXPECT_TRUE(window.acknowledge_button->isVisible());
    EXPECT_EQ(desktop.calls[0].summary, utf8("成功抢到任务"));
    EXPECT_EQ(desktop.calls[0].actions, (QStringList{QStringLiteral("acknowledge"), utf8("知道了")}));
    // calls[0] is the take's own notice, so calls[1] is the first repeat and carries the number 1.
    EXPECT_TRUE(desktop.calls[1].body.endsWith(utf8("第 1 次提醒，点“知道了”停止提醒"))) << desktop.calls[1].body.toStdString();
    EXPECT_EQ(desktop.calls[1].hints.value(QStringLiteral("sound-name")).toString(), QStringLiteral("dialog-warning"));
    EXPECT_EQ(desktop.calls[2].replaces_id, desktop.ids[0]) << "a repeat in the place of the take's notice";

    // Must come before the acknowledgement: the third case acknowledges by starting hosting again,
    // and another take would set off the ringing anew.
    site_.change_scenario([](sim::Scenario& s) { s.default_check_msg = "checked"; });
    c.acknowledge(program, desktop);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !program.ringing().ringing(); }, 5000));
    EXPECT_FALSE(window.acknowledge_button->isVisible());
    // The third case leaves hosting running, so it is stopped here, and the next case begins with
    // a new program.
    program.window().stop_hosting_button->click();
    program_.reset();
  }
}

TEST_F(UnattendedWindowTest, RepeatsOffATakeIsToldOnce) {
  // Written before start_program(), so that the program finds repeats switched off when it reads
  // its settings.
  dir_.write("pz.ini", "[tuisong]\r\nchongfu=0\r\n");
  take_tasks();
  Program& program = start_program();
  ASSERT_TRUE(host_until_stopped(program));
  EXPECT_FALSE(program.ringing().ringing());
  EXPECT_FALSE(program.window().acknowledge_button->isVisible());
}

TEST_F(UnattendedWindowTest, TheHostingHoursComeFromTheSettingsFileAndAreSavedAsEdited) {
  dir_.write("pz.ini", "[shijian]\r\nkaishi=08:00\r\njieshu=20:30\r\n");
  Program& program = start_program();
  MainWindow& window = program.window();
  EXPECT_TRUE(window.hosting_hours_box->isChecked());
  EXPECT_EQ(window.hours_from_box->time(), QTime(8, 0));
  EXPECT_EQ(window.hours_to_box->time(), QTime(20, 30));
  EXPECT_EQ(program.workflow().schedule().hours(), hosting_hours_from("08:00", "20:30"));

  // Typed as a worker does: a click on the hours, the digits, Enter. Nothing is in force
  // while the time is half typed.
  QLineEdit& to_text = *window.hours_to_box->findChild<QLineEdit*>();
  // Four pixels from the left edge lies within the hours, so the click selects that section and
  // the digits typed next replace "20".
  QTest::mouseClick(&to_text, Qt::LeftButton, {}, QPoint(4, to_text.height() / 2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return to_text.selectedText() == "20"; }, 5000)) << "the hours are selected";
  // "06" fills the hours and moves on to the minutes, where "1" is only the first of two digits.
  // The schedule must still hold 20:30 at this point.
  QTest::keyClicks(window.hours_to_box, "061");
  EXPECT_EQ(to_text.text(), "06:1");
  EXPECT_EQ(program.workflow().schedule().hours(), hosting_hours_from("08:00", "20:30"));
  QTest::keyClicks(window.hours_to_box, "5");
  QTest::keyClick(window.hours_to_box, Qt::Key_Return);
  EXPECT_EQ(window.hours_to_box->time(), QTime(6, 15));
  // Settings are not relied on to be in the file before a flush, so it comes ahead of each read of
  // pz.ini.
  program.settings().flush();
  EXPECT_EQ(profile_string(dir_.read("pz.ini"), "shijian", "jieshu"), "06:15");
  // The end now lies before the start, and the schedule takes the pair as typed.
  EXPECT_EQ(program.workflow().schedule().hours(), hosting_hours_from("08:00", "06:15"));

  window.hosting_hours_box->setChecked(false);
  EXPECT_FALSE(window.hours_from_box->isEnabled());
  program.settings().flush();
  // Unticking the box clears the start time in the file too, so the restriction does not return
  // with the next run.
  EXPECT_EQ(profile_string(dir_.read("pz.ini"), "shijian", "kaishi"), "");
  EXPECT_TRUE(program.workflow().schedule().hours().always());
}

}  // namespace
}  // namespace qtf
