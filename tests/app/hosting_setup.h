// The worker's moves before and during hosting, as the window tests make them: logged in
// as worker01 with the session the simulator accepts, a filter that lets a task priced
// 12.00 with a reward of 3.50 through (10 < price < 20, reward > 3), and the shortest
// period 开始托管 takes, half a second.
// The steps that can fail say why; the caller ends the test on it.
//
//   ASSERT_TRUE(host_until_stopped(program));   // 开始托管, then until a task is taken
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "app/login/login_flow.h"
#include "app/shell/program.h"
#include "testing/scoped_user_folders.h"
#include "site_simulator.h"
#include "testing/temp_dir.h"
#include "window_test_guard.h"

namespace qtf {

// Logged in as a login through the login window leaves the program: the session holds
// the account and its cookie, and the login button shows it.
inline void log_in(Program& program) {
  program.session().set_cookies("ASP.NET_SessionId=test-session");
  confirm_login(program.login(), "worker01");
}

// Logged in, with the filter and the period typed into their boxes.
inline void set_up_hosting(Program& program, const char* period_seconds = "0.5") {
  log_in(program);
  MainWindow& window = program.window();
  window.price_low_box->setText("10");
  window.price_high_box->setText("20");
  window.min_reward_box->setText("3");
  window.period_box->setText(period_seconds);
}

// Set up and 开始托管 clicked: the hosting timer runs.
[[nodiscard]] inline ::testing::AssertionResult start_hosting(Program& program, const char* period_seconds = "0.5") {
  set_up_hosting(program, period_seconds);
  program.window().hosting_button->click();
  if (!program.window().hosting_timer->isActive()) return ::testing::AssertionFailure() << "hosting did not start";
  return ::testing::AssertionSuccess();
}

// Hosting started, then the window run until the timer stops, as the tick that takes a
// task does.
[[nodiscard]] inline ::testing::AssertionResult host_until_stopped(Program& program, int limit_ms = 10000) {
  if (::testing::AssertionResult started = start_hosting(program); !started) return started;
  if (!QTest::qWaitFor([&] { return !program.window().hosting_timer->isActive(); }, limit_ms)) {
    return ::testing::AssertionFailure() << "hosting did not stop: no task was taken";
  }
  return ::testing::AssertionSuccess();
}

// A request of the login window's browser, not of the program.
inline bool from_browser(const sim::RecordedRequest& r) {
  return r.header("User-Agent").find("QtWebEngine") != std::string::npos;
}

// The real window against a simulator whose hall lists one task that passes the filter
// set_up_hosting types: tried and never taken, until take_tasks().
class OneTaskSiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(site_.start());
    site_.change_scenario([](sim::Scenario& s) {
      s.tasks = {{"17", "12.00", "3.50"}};
      s.default_check_msg = "checked";
    });
  }
  Program& start_program() {
    program_ = std::make_unique<Program>(dir_.path(), site_.site_address(), dir_.file("taken.log"));
    program_->start();
    return *program_;
  }
  void take_tasks() {
    site_.change_scenario([](sim::Scenario& s) { s.default_check_msg = "nolifang"; });
  }

  WindowTestGuard guard_;
  TempDir dir_;
  // Whatever the program starts (the login window's browser and its caches) in the test's folder.
  ScopedUserFolders folders_{dir_.path()};
  sim::SiteSimulator site_;
  std::unique_ptr<Program> program_;
};

}  // namespace qtf
