// Hosting left alone, end to end: the real window hosting against the simulator, the real
// apprise command pushing to a json:// URL on a second simulator that records the pushes.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QCoreApplication>
#include <QJsonObject>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>

#include "app/shell/program.h"
#include "settings/settings.h"
#include "hosting_setup.h"
#include "site_simulator.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"
#include "testing/utf8_text.h"
#include "widgets/show_message.h"
#include "window_test_guard.h"

namespace qtf {
namespace {

using namespace std::chrono_literals;

class HostingPushTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(site_.start());
    ASSERT_TRUE(phone_.start());
    site_.change_scenario([](sim::Scenario& s) {
      s.tasks = {{"16", "30.00", "9.00"}, {"17", "12.00", "3.50"}};
      s.default_check_msg = "checked";  // tried, never taken, until a test says otherwise
    });
    Settings({.settings = dir_.file("pz.ini")})
        .set_push_urls({Text("json://127.0.0.1:" + std::to_string(phone_.port()) + "/push")});
  }

  // The program, pushing to the phone's service; hosting_setup.h logs it in and hosts.
  Program& start_program() {
    program_ = std::make_unique<Program>(dir_.path(), site_.site_address(), dir_.file("taken.log"));
    program_->start();
    return *program_;
  }
  // The JSON bodies the phone's service received, in order.
  std::vector<QJsonObject> pushes() const {
    std::vector<QJsonObject> bodies;
    // A body that is not a JSON object becomes an empty one, so a later title comparison fails
    // instead of the parsing here.
    for (const sim::RecordedRequest& r : phone_.requests())
      bodies.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object());
    return bodies;
  }
  // Waits for a total since the start of the test, not for new pushes: after one push has been
  // seen, the next is awaited with 2. It returns as soon as the total is reached, so tests that
  // rule out extra pushes compare the exact size later. Waiting runs the event loop, which keeps
  // the program's timers going.
  bool wait_for_pushes(std::size_t count, int ms = 20000) {
    return QTest::qWaitFor([&] { return phone_.requests().size() >= count; }, ms);
  }
  // The status bar's line: the state word, then the rest; the tooltip adds the numbered error.
  QString status_text() const {
    // Needs start_program() first, as do the two readers below; program_ is null until then.
    const MainWindow& window = program_->window();
    return window.hosting_state_label->text() + utf8(" · ") + window.hosting_status_label->text();
  }
  QString status_tooltip() const { return program_->window().hosting_status_label->toolTip(); }
  QString push_text() const { return program_->window().push_status_label->text(); }

  // Members are destroyed in reverse order: the program goes first, while both simulators, its
  // directory and the guard still exist.
  WindowTestGuard guard_;
  TempDir dir_;
  sim::SiteSimulator site_;
  sim::SiteSimulator phone_;
  std::unique_ptr<Program> program_;
};

TEST_F(HostingPushTest, ATakenTaskIsPushedWithItsFields) {
  // Replaces the fixture's "checked" answer before hosting starts, so that a try ends with the
  // task taken and hosting stops by itself.
  site_.change_scenario([](sim::Scenario& s) { s.default_check_msg = "nolifang"; });
  ASSERT_TRUE(host_until_stopped(start_program()));
  ASSERT_TRUE(wait_for_pushes(1));

  const QJsonObject push = pushes().at(0);
  EXPECT_EQ(push.value("title").toString(), utf8("成功抢到任务"));
  EXPECT_EQ(push.value("message").toString(), utf8("任务id：17\n任务价格：12.00\n悬赏金额：3.50\n买号：buyer-b\n"
                                                   "托管已停止。要继续抢单，请在程序中点击“开始托管”。"));
  EXPECT_EQ(phone_.requests().at(0).target(), "/push");
  // The request reaches the phone while apprise is still running; the outcome is known only after
  // it exits, so the label gets its own wait.
  EXPECT_TRUE(QTest::qWaitFor([&] { return push_text() == utf8("推送已发送"); }, 5000)) << push_text().toStdString();
}

// The account's limit for the day costs one check: the state word says it, one push goes
// out, and nothing more is asked while the day lasts.
TEST_F(HostingPushTest, TheAccountsLimitPausesHostingWithOnePush) {
  site_.change_scenario([](sim::Scenario& s) {
    s.tasks = {{"17", "12.00", "3.50"}, {"18", "13.00", "4.00"}, {"19", "14.00", "5.00"}};
    s.default_check_msg = "您今天的接单数已达上限";
  });
  ASSERT_TRUE(start_hosting(start_program()));
  ASSERT_TRUE(wait_for_pushes(1));
  EXPECT_EQ(pushes().at(0).value("title").toString(), utf8("栖桐坊今日接单已达上限"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return status_text().startsWith(utf8("今日已达上限 · 00:00:00 继续")); }, 5000))
      << status_text().toStdString();
  const std::size_t requests = site_.requests().size();
  QTest::qWait(2000);  // four periods
  EXPECT_EQ(site_.requests().size(), requests) << "nothing asked while the day lasts";
  std::size_t checks = 0;
  for (const sim::RecordedRequest& r : site_.requests()) checks += r.target() == "/Ajax/Task.ashx" ? 1 : 0;
  EXPECT_EQ(checks, 1u);
  EXPECT_EQ(phone_.requests().size(), 1u) << "one push";
  EXPECT_TRUE(program_->window().stop_hosting_button->isEnabled()) << "hosting waits, and can be stopped";
}

TEST_F(HostingPushTest, ASessionTheServiceForgetsIsPushedOnce) {
  ASSERT_TRUE(start_hosting(start_program()));
  MainWindow& window = program_->window();
  ASSERT_TRUE(QTest::qWaitFor([&] { return status_text().startsWith(utf8("托管中 · 每 0.5 秒")); }, 5000));
  site_.change_scenario([](sim::Scenario& s) { s.session_expired = true; });

  ASSERT_TRUE(wait_for_pushes(1));
  EXPECT_EQ(pushes().at(0).value("title").toString(), utf8("栖桐坊登录已失效"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return status_text().startsWith(utf8("登录已失效")); }, 5000));
  EXPECT_EQ(window.login_button->text(), utf8("点击登陆栖桐坊"));
  EXPECT_TRUE(window.hosting_timer->isActive()) << "hosting keeps its timer";
  const int ticks = program_->workflow().ticks();
  ASSERT_TRUE(QTest::qWaitFor([&] { return program_->workflow().ticks() >= ticks + 4; }, 10000))
      << "more ticks on an empty hall";
  EXPECT_EQ(phone_.requests().size(), 1u) << "one push per loss";

  // The service takes the session again: hosting says so, in the bar and once on the phone.
  site_.change_scenario([](sim::Scenario& s) { s.session_expired = false; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return status_text().startsWith(utf8("托管中 · 登录已恢复 ")); }, 5000))
      << status_text().toStdString();
  EXPECT_EQ(window.login_button->text(), utf8("worker01"));
  ASSERT_TRUE(wait_for_pushes(2));
  EXPECT_EQ(pushes().at(1).value("title").toString(), utf8("栖桐坊登录已恢复"));
  EXPECT_EQ(pushes().at(1).value("message").toString(), utf8("栖桐坊登录已恢复，托管继续。"));
  const int later = program_->workflow().ticks();
  ASSERT_TRUE(QTest::qWaitFor([&] { return program_->workflow().ticks() >= later + 2; }, 10000));
  EXPECT_EQ(phone_.requests().size(), 2u) << "told once";
}

TEST_F(HostingPushTest, AServiceThatStaysDownIsPushedAndSoIsItsReturn) {
  ASSERT_TRUE(start_hosting(start_program()));
  program_->workflow().set_outage_threshold(300ms);
  site_.change_scenario([](sim::Scenario& s) { s.fault = sim::Fault::kRefuse; });

  ASSERT_TRUE(wait_for_pushes(1));
  EXPECT_EQ(pushes().at(0).value("title").toString(), utf8("栖桐坊无法访问"));
  EXPECT_TRUE(pushes().at(0).value("message").toString().endsWith(utf8("请求失败：711 发送请求失败!（连接被拒绝）")))
      << pushes().at(0).value("message").toString().toStdString();
  // The bar says it at once in plain words; the numbered error is the tooltip's.
  EXPECT_TRUE(status_text().startsWith(utf8("无法连接 · 连接被拒绝 · "))) << status_text().toStdString();
  EXPECT_FALSE(status_text().contains(utf8("711"))) << status_text().toStdString();
  EXPECT_TRUE(status_tooltip().contains(utf8("任务大厅：711 发送请求失败!（连接被拒绝）"))) << status_tooltip().toStdString();

  site_.change_scenario([](sim::Scenario& s) { s.fault = sim::Fault::kNone; });
  ASSERT_TRUE(wait_for_pushes(2));
  EXPECT_EQ(pushes().at(1).value("title").toString(), utf8("栖桐坊恢复访问"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return status_text().startsWith(utf8("托管中 · ")); }, 5000));
  EXPECT_FALSE(status_tooltip().contains(utf8("任务大厅：")));
  EXPECT_EQ(phone_.requests().size(), 2u);
}

TEST_F(HostingPushTest, AVerificationPageInTheHallsPlaceIsNamedInTheStatusBarAndPushedOnce) {
  ASSERT_TRUE(start_hosting(start_program()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return status_text().startsWith(utf8("托管中 · 每 0.5 秒")); }, 5000));
  site_.change_scenario([](sim::Scenario& s) {
    s.fault = sim::Fault::kStandIn;
    s.fault_path = "/member/taskHall/";
    s.stand_in = {.page = sim::StandInPage::kVerification};
  });

  ASSERT_TRUE(wait_for_pushes(1));
  EXPECT_EQ(pushes().at(0).value("title").toString(), utf8("任务大厅变成了别的页面"));
  EXPECT_TRUE(pushes().at(0).value("message").toString().contains(utf8("“安全验证”")))
      << pushes().at(0).value("message").toString().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return status_text().contains(utf8("任务大厅变成了“安全验证”页面，")); }, 5000))
      << status_text().toStdString();
  const int ticks = program_->workflow().ticks();
  // Slowed from the half-second period: waits of 1 s, then 2 s.
  ASSERT_TRUE(QTest::qWaitFor([&] { return program_->workflow().ticks() >= ticks + 2; }, 10000))
      << "hosting goes on, slowed";
  EXPECT_EQ(phone_.requests().size(), 1u) << "one push per page";

  site_.change_scenario([](sim::Scenario& s) { s.fault = sim::Fault::kNone; });
  ASSERT_TRUE(wait_for_pushes(2));
  EXPECT_EQ(pushes().at(1).value("title").toString(), utf8("任务大厅已恢复"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !status_text().contains(utf8("任务大厅变成了")); }, 5000));
}

TEST_F(HostingPushTest, WithoutAppriseHostingStillTakesTheTaskAndSaysThePushWasNotSent) {
  // Set before the program is created and kept until the test body ends, so the lookup of apprise
  // on PATH fails whenever the push is tried.
  ScopedEnvironment no_apprise("PATH", "/nonexistent");
  site_.change_scenario([](sim::Scenario& s) { s.default_check_msg = "nolifang"; });
  ASSERT_TRUE(host_until_stopped(start_program()));
  // The result is kept and checked further down, so a missing message does not stop the checks
  // that the task was taken.
  const bool told = QTest::qWaitFor([&] { return push_text().startsWith(utf8("推送未发送")); }, 5000);

  MainWindow& window = program_->window();
  // Row 1 is task 17, listed after 16 in the fixture's scenario.
  EXPECT_EQ(window.task_list->item(1, kStatusColumn)->text(), utf8("成功抢到任务-----buyer-b"));
  // The tabs on both sides make the id match whole: a line for 117 would not pass. What precedes
  // the first tab is left open.
  EXPECT_NE(dir_.read("taken.log").find("\t17\t12.00\t3.50\tbuyer-b\n"), std::string::npos) << dir_.read("taken.log");
  EXPECT_TRUE(told) << push_text().toStdString();
  EXPECT_TRUE(status_text().startsWith(utf8("已停止：抢到任务")));
  EXPECT_TRUE(phone_.requests().empty());
}

// The program quits, its window closed by the worker (托管进行中，确定退出？ answered 是) or at
// the session's end: one push tells hosting ended and why; quitting while not hosting
// sends none.
TEST_F(HostingPushTest, QuittingWhileHostingIsPushedOnceWithWhy) {
  struct Case {
    const char* name;
    bool hosting;
    bool session_ends;
    const char* first_line;  // nullptr: no push
  } cases[] = {
      {"quit while hosting", true, false, "托管已停止：程序已关闭（退出程序）"},
      {"the session ends while hosting", true, true, "托管已停止：程序已关闭（注销或关机）"},
      {"quit while not hosting", false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    phone_.clear_requests();
    Program& program = start_program();
    if (c.hosting) {
      ASSERT_TRUE(start_hosting(program));
      MessageBoxes::set_next_answer(QMessageBox::Yes);
    } else {
      log_in(program);
    }
    if (c.session_ends) program.session_ending();
    // The program's own loop, ended as it ends: its last window closed.
    QTimer::singleShot(0, &program.window(), [&program] { program.window().close(); });
    QTimer::singleShot(10000, QCoreApplication::instance(), [] { QCoreApplication::exit(1); });
    ASSERT_EQ(QCoreApplication::exec(), 0) << "the window did not close";
    program_.reset();

    if (!c.first_line) {
      EXPECT_FALSE(wait_for_pushes(1, 3000)) << "longer than a push on loopback takes";
      continue;
    }
    ASSERT_TRUE(wait_for_pushes(1));
    EXPECT_EQ(pushes().at(0).value("title").toString(), utf8("栖桐坊托管已停止"));
    EXPECT_EQ(pushes().at(0).value("message").toString(),
              utf8(c.first_line) + utf8("\n要继续抢单，请重新打开程序并点击“开始托管”。"));
    EXPECT_FALSE(wait_for_pushes(2, 1000)) << "one push";
  }
}

}  // namespace
}  // namespace qtf
