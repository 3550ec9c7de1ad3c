// 继续上次的托管 at the next start: a login kept by the real login window's browser store
// (logged in once against the simulator, with a session cookie that has an expiry), hosting
// left running as a crash leaves it, then a new program. A login that holds resumes
// hosting; one the service refuses sends nothing to the hall and is pushed through the real
// apprise to a local recorder. Last, the real program resumed that way under a stand-in
// session manager, and the session ended while it hosts: nothing asked, the history in its
// SQLite file closed with why. Needs an X server for the login window and the session.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <filesystem>
#include <string>

#include "hosting_setup.h"
#include "push_fakes.h"
#include "xsmp_stand_in.h"
#include "settings/settings.h"
#include "testing/scoped_environment.h"
#include "testing/utf8_text.h"

namespace qtf {
namespace {

class HostingResumeTest : public OneTaskSiteTest {
 protected:
  void SetUp() override {
    OneTaskSiteTest::SetUp();
    ASSERT_TRUE(push_.start());
  }
  Program& start_program() {
    program_ = std::make_unique<Program>(dir_.path(), site_.site_address(), std::string(), std::string(),
                                         std::string(), std::string(), dir_.file(kStatePath));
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
  // pz.ini in settings_directory and the state file as a run that hosted left them when it
  // crashed.
  void left_hosting(bool resume, const std::string& settings_directory) {
    Settings settings({.settings = settings_directory + "/pz.ini", .hosting_state = dir_.file(kStatePath)});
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
  static constexpr const char* kStatePath = "state/qitongfang/hosting";
  static Text text_of(const QString& text) { return Text(text.toStdString()); }

  PushRecorder push_;
};

TEST_F(HostingResumeTest, AKeptLoginThatHoldsResumesHosting) {
  ASSERT_TRUE(keep_a_login());
  left_hosting(true, dir_.path());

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
  ASSERT_TRUE(keep_a_login());
  left_hosting(true, dir_.path());
  site_.change_scenario([](sim::Scenario& s) { s.session_expired = true; });

  Program& program = start_program();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !push_.bodies.isEmpty(); }, 30000)) << "no push";
  const QJsonObject push = QJsonDocument::fromJson(push_.bodies[0]).object();
  EXPECT_EQ(push.value("title").toString(), utf8("栖桐坊登录已失效"));
  EXPECT_EQ(push.value("message").toString(),
            utf8("上次退出时正在托管，本次启动未能继续：保存的登录已失效。请重新登录后点击“开始托管”。"));
  EXPECT_EQ(program.window().status_message->text(),
            utf8("登录已失效，未能继续上次的托管：请重新登录后点击“开始托管”"));
  EXPECT_FALSE(program.workflow().hosting_runs());
  EXPECT_TRUE(asked_member_page_with_kept_login()) << "the kept login was tried";
  EXPECT_EQ(hall_requests(), 0);
  program.settings().flush();
  EXPECT_EQ(dir_.read(kStatePath), "0\n") << "the next start does not try again";

  program.window().login_button->click();
  EXPECT_TRUE(program.window().status_message->text().isEmpty()) << "gone once the worker logs in";
}

TEST_F(HostingResumeTest, UntickedHostingLeftRunningStaysStopped) {
  left_hosting(false, dir_.path());
  Program& program = start_program();
  program.settings().flush();
  EXPECT_EQ(dir_.read(kStatePath), "0\n");
  EXPECT_FALSE(program.login_process().running()) << "no login recalled";
  EXPECT_FALSE(program.workflow().hosting_runs());
}

// The real program started as a session starts it, resumed with the kept login, the
// session then ended by its manager while it hosts.
TEST_F(HostingResumeTest, TheSessionsEndWhileHostingAsksNothingAndTheHistoryRecordsTheStop) {
  ASSERT_TRUE(keep_a_login());
  // Copied, with its login window, into a folder of the test's own, which then holds its pz.ini.
  const std::string bin = dir_.file("bin");
  std::filesystem::create_directories(bin);
  for (const char* binary : {QITONGFANG_BINARY, QITONGFANG_LOGIN_BINARY})
    std::filesystem::copy_file(binary, bin + "/" + std::filesystem::path(binary).filename().string());
  left_hosting(true, bin);
  XsmpStandIn manager;
  ASSERT_TRUE(manager.start());

  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const QString home = QString::fromStdString(dir_.path());
  std::filesystem::create_directories(dir_.file("run"));
  std::filesystem::permissions(dir_.file("run"), std::filesystem::perms::owner_all);
  for (const auto& [name, value] : {std::pair{"HOME", home}, {"XDG_RUNTIME_DIR", home + "/run"},
                                    {"XDG_CONFIG_HOME", home + "/config"}, {"XDG_STATE_HOME", home + "/state"},
                                    {"XDG_DATA_HOME", home + "/data"}, {"QT_QPA_PLATFORM", QStringLiteral("xcb")},
                                    {"QITONGFANG_SITE", QString::fromStdString(site_.site_address())},
                                    {"SESSION_MANAGER", manager.address()}})
    environment.insert(name, value);
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(QString::fromStdString(bin + "/qitongfang"), {QStringLiteral("--autostart")});
  ASSERT_TRUE(program.waitForStarted(10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return hall_requests() >= 2; }, 30000)) << "hosting did not resume";
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager.client_registered(); }, 10000)) << "no session client";

  manager.save_yourself_for_shutdown();
  EXPECT_TRUE(QTest::qWaitFor([&] { return manager.save_done(); }, 10000)) << "the save never ended";
  EXPECT_TRUE(manager.save_succeeded);
  EXPECT_FALSE(manager.interaction_requested) << "a question in the way of the logout";
  manager.die();
  ASSERT_TRUE(QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 15000)) << "it outlived Die";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);

  sqlite3* history = nullptr;
  ASSERT_EQ(sqlite3_open_v2(dir_.file("state/qitongfang/history.sqlite").c_str(), &history, SQLITE_OPEN_READONLY,
                            nullptr),
            SQLITE_OK);
  sqlite3_stmt* run = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(history, "SELECT stop_reason FROM hosting_runs ORDER BY id DESC LIMIT 1", -1, &run,
                               nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(run), SQLITE_ROW) << "no hosting run recorded";
  const auto* reason = reinterpret_cast<const char*>(sqlite3_column_text(run, 0));
  EXPECT_STREQ(reason ? reason : "(none: ended without saying)", "program_ended");
  sqlite3_finalize(run);
  sqlite3_close(history);
  EXPECT_EQ(dir_.read(kStatePath), "1\n") << "the next session resumes it";
}

}  // namespace
}  // namespace qtf
