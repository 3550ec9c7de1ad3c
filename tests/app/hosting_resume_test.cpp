// 继续上次的托管 at the next start: a login kept by the real login window's browser store
// (logged in once against the simulator, with a session cookie that has an expiry), hosting
// left running as a crash leaves it, then a new program. A login that holds resumes
// hosting; one the service refuses sends nothing to the hall and is pushed through the real
// apprise to a local recorder. Needs an X server for the login window.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <string>

#include "hosting_setup.h"
#include "push_fakes.h"
#include "settings/settings.h"
#include "testing/scoped_environment.h"

namespace qtf {
namespace {

QString utf8(const char* text) { return QString::fromUtf8(text); }

class HostingResumeTest : public OneTaskSiteTest {
 protected:
  Program& start_program() {
    program_ = std::make_unique<Program>(dir_.path(), site_.site_address(), std::string(), std::string(),
                                         std::string(), std::string(), state_path());
    program_->start();
    return *program_;
  }
  // A run that logs in on the site's page, which keeps the session for a day, and ends
  // with its login window open: the browser's store keeps the cookie.
  [[nodiscard]] ::testing::AssertionResult keep_a_login() {
    site_.change_scenario([](sim::Scenario& s) {
      s.header_lines_by_path["/login"] = {"Set-Cookie: ASP.NET_SessionId=test-session; path=/; Max-Age=86400"};
    });
    start_program().window().login_button->click();
    if (!QTest::qWaitFor([&] { return browser_asked("/favicon.ico"); }, 30000))
      return ::testing::AssertionFailure() << "the login page did not load";
    program_.reset();
    site_.change_scenario([](sim::Scenario& s) { s.header_lines_by_path.clear(); });
    site_.clear_requests();
    return ::testing::AssertionSuccess();
  }
  // pz.ini and the state file as a run that hosted left them when it crashed.
  void left_hosting(bool resume) {
    Settings settings({.settings = dir_.file("pz.ini"), .hosting_state = state_path()});
    for (const auto& [key, value] : {std::pair{"je1", "10"}, {"je2", "20"}, {"yj", "3"}, {"pl", "0.5"}})
      settings.set_filter_setting(key, value);
    settings.set_push_urls({text_of(push_.json_url())});
    settings.set_resume_hosting(resume);
    settings.set_hosting_running(true);
  }
  bool browser_asked(const std::string& path) const {
    for (const sim::RecordedRequest& r : site_.requests())
      if (from_browser(r) && r.target() == path) return true;
    return false;
  }
  bool asked_member_page_with_kept_login() const {
    for (const sim::RecordedRequest& r : site_.requests())
      if (!from_browser(r) && r.target() == "/member/" &&
          r.header("Cookie").find("ASP.NET_SessionId=test-session") != std::string::npos)
        return true;
    return false;
  }
  int hall_requests() const {
    int count = 0;
    for (const sim::RecordedRequest& r : site_.requests()) count += r.target() == "/member/taskHall/";
    return count;
  }
  std::string state_path() const { return dir_.file("state/hosting"); }
  static Text text_of(const QString& text) { return Text(text.toStdString()); }

  // The browser's store, in the test's own folder.
  ScopedEnvironment data_home_{"XDG_DATA_HOME", dir_.file("data")};
  PushRecorder push_;
};

TEST_F(HostingResumeTest, AKeptLoginThatHoldsResumesHosting) {
  ASSERT_TRUE(push_.start());
  ASSERT_TRUE(keep_a_login());
  left_hosting(true);

  Program& program = start_program();
  ASSERT_TRUE(QTest::qWaitFor([&] { return program.workflow().hosting_runs(); }, 30000)) << "hosting did not resume";
  EXPECT_EQ(program.window().login_button->text(), utf8("worker01"));
  EXPECT_EQ(program.window().period_box->text(), QStringLiteral("0.5")) << "the boxes as pz.ini left them";
  EXPECT_TRUE(asked_member_page_with_kept_login());
  EXPECT_TRUE(QTest::qWaitFor([&] { return hall_requests() >= 2; }, 5000)) << "the hall is asked";
  EXPECT_FALSE(browser_asked("/login")) << "no login window opened";
  EXPECT_TRUE(push_.bodies.isEmpty());
}

TEST_F(HostingResumeTest, AKeptLoginTheServiceRefusesSendsNothingToTheHallAndIsPushed) {
  ASSERT_TRUE(push_.start());
  ASSERT_TRUE(keep_a_login());
  left_hosting(true);
  site_.change_scenario([](sim::Scenario& s) { s.session_expired = true; });

  Program& program = start_program();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !push_.bodies.isEmpty(); }, 30000)) << "no push";
  const QJsonObject push = QJsonDocument::fromJson(push_.bodies[0]).object();
  EXPECT_EQ(push.value("title").toString(), utf8("栖桐坊登录已失效"));
  EXPECT_EQ(push.value("message").toString(),
            utf8("上次退出时正在托管，本次启动未能继续：保存的登录已失效。请重新登录后点击“开始托管”。"));
  EXPECT_EQ(program.window().status_bar->currentMessage(),
            utf8("登录已失效，未能继续上次的托管：请重新登录后点击“开始托管”"));
  EXPECT_FALSE(program.workflow().hosting_runs());
  EXPECT_TRUE(asked_member_page_with_kept_login()) << "the kept login was tried";
  EXPECT_EQ(hall_requests(), 0);
  program.settings().flush();
  EXPECT_EQ(dir_.read("state/hosting"), "0\n") << "the next start does not try again";

  program.window().login_button->click();
  EXPECT_TRUE(program.window().status_bar->currentMessage().isEmpty()) << "gone once the worker logs in";
}

TEST_F(HostingResumeTest, UntickedHostingLeftRunningStaysStopped) {
  left_hosting(false);
  Program& program = start_program();
  program.settings().flush();
  EXPECT_EQ(dir_.read("state/hosting"), "0\n");
  EXPECT_FALSE(program.login_process().running()) << "no login recalled";
  EXPECT_FALSE(program.workflow().hosting_runs());
}

}  // namespace
}  // namespace qtf
