// Logging in through the real login window, qitongfang-login from the build tree, against
// the simulator (needs an X server). The window is driven as a worker would, with the
// pointer and the keyboard through xdotool; its messages come back on its error output
// (its hidden option), so no test reads the screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QMap>
#include <QProcess>
#include <QRect>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/shell/program.h"
#include "hosting_setup.h"
#include "site_simulator.h"
#include "testing/answer_gate.h"
#include "testing/scoped_user_folders.h"
#include "testing/temp_dir.h"
#include "window_test_guard.h"
#include "xdotool.h"

namespace qtf {
namespace {

using namespace std::chrono_literals;

// Longest wait for one step; the browser's first start under Xvfb takes a few seconds.
constexpr std::chrono::milliseconds kStepLimit = 30s;

const QString kNotLoggedIn = QString::fromUtf8("点击登陆栖桐坊");
const QString kSucceeded = QString::fromUtf8("登陆成功");
const QString kFailed = QString::fromUtf8("登陆失败");
const QString kEndedUnexpectedly = QString::fromUtf8("登陆窗口意外结束");
const QString kMessagePrefix = QStringLiteral("message: ");
// A rectangle as xdotool prints it: "1024 600" for the display, the lines of
// "getwindowgeometry --shell" (X=…, Y=…, WIDTH=…, HEIGHT=…) for a window.
QRect display_rect() {
  const QStringList size = xdotool({"getdisplaygeometry"}).split(' ');
  return size.size() == 2 ? QRect(0, 0, size[0].toInt(), size[1].toInt()) : QRect();
}
QRect window_rect(const QString& window) {
  QMap<QString, int> values;
  for (const QString& line : xdotool({"getwindowgeometry", "--shell", window}).split('\n')) {
    values[line.section('=', 0, 0)] = line.section('=', 1).toInt();
  }
  return {values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
}

bool wait_until(const std::function<bool()>& condition) {
  return QTest::qWaitFor(condition, static_cast<int>(kStepLimit.count()));
}

// A step of a test, checked by its caller with ASSERT_TRUE: a step that failed ends the
// test, rather than the next steps each waiting their limit for what cannot come.
using Step = ::testing::AssertionResult;

Step step_done(bool done, const std::string& failure) {
  return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << failure;
}

class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(site_.start());
    ASSERT_TRUE(start_program());
  }
  // The fail-safe: no login window, no program and no modal window outlives a test.
  void TearDown() override {
    if (program_ && program_->login_process().running()) {
      ::kill(static_cast<pid_t>(program_->login_process().process_id()), SIGKILL);
      wait_until([this] { return !program_->login_process().running(); });
    }
    program_.reset();
  }

  [[nodiscard]] Step start_program() {
    program_ = std::make_unique<Program>(dir_.path(), site_.site_address());
    program_->login_process().set_arguments({QStringLiteral("--messages-to-stderr")});
    QObject::connect(&program_->login_process(), &LoginProcess::error_line, &program_->window(),
                     [this](const QString& line) {
                       if (!line.startsWith(kMessagePrefix)) return;
                       messages_ << line.mid(kMessagePrefix.size());
                       captions_when_told_ << login_button().text();
                     });
    QObject::connect(&program_->login_process(), &LoginProcess::ended, &program_->window(),
                     [this](bool unexpectedly) { ended_unexpectedly_ = unexpectedly; });
    program_->start();
    return step_done(QTest::qWaitForWindowExposed(&program_->window()), "the main window was not shown");
  }

  QPushButton& login_button() { return *program_->window().login_button; }
  bool login_window_running() { return program_->login_process().running(); }

  // Clicks the login button and waits for the login window on the screen.
  [[nodiscard]] Step open_login_window() {
    messages_.clear();
    captions_when_told_.clear();
    login_button().click();
    return step_done(wait_until([this] {
                       window_ = xdotool({"search", "--onlyvisible", "--name", QString::fromUtf8("^栖桐坊登陆窗口$")});
                       return !window_.isEmpty();
                     }),
                     "no login window");
  }
  // Waits until the login window's browser asked for path (and, when given, sent cookie).
  [[nodiscard]] Step wait_for_browser_request(const std::string& path, const std::string& cookie = "") {
    return step_done(wait_until([&] {
                       for (const sim::RecordedRequest& r : site_.requests())
                         if (from_browser(r) && r.target() == path &&
                             r.header("Cookie").find(cookie) != std::string::npos)
                           return true;
                       return false;
                     }),
                     "the browser never asked for " + path);
  }
  // The browser's request for path, the last one.
  sim::RecordedRequest browser_request(const std::string& path) const {
    sim::RecordedRequest found;
    for (const sim::RecordedRequest& r : site_.requests())
      if (from_browser(r) && r.target() == path) found = r;
    return found;
  }
  std::vector<sim::RecordedRequest> program_requests(const std::string& path) const {
    std::vector<sim::RecordedRequest> found;
    for (const sim::RecordedRequest& r : site_.requests())
      if (!from_browser(r) && r.target() == path) found.push_back(r);
    return found;
  }
  // The button's middle in the window: 4 pixels left of the window's middle, 67 above its
  // bottom edge (643, 559 at its full 1295 x 626).
  void click_confirm() {
    const QRect window = window_rect(window_);
    xdotool({"mousemove", "--window", window_, QString::number(window.width() / 2 - 4),
             QString::number(window.height() - 67), "click", "1"});
  }
  void press_escape() { xdotool({"windowfocus", "--sync", window_, "key", "Escape"}); }
  [[nodiscard]] Step wait_for_message(const QString& text) {
    return step_done(wait_until([&] { return messages_.contains(text); }), "no message " + text.toStdString());
  }
  [[nodiscard]] Step wait_for_end() {
    return step_done(wait_until([this] { return !login_window_running(); }), "the login window is still there");
  }
  // Logs user in on the login page and confirms: "登陆成功", and the window closes.
  [[nodiscard]] Step log_in(const std::string& user) {
    site_.change_scenario([&](sim::Scenario& s) { s.login_page_user = user; });
    if (Step opened = open_login_window(); !opened) return opened;
    if (Step asked = wait_for_browser_request("/member/", "qtf_user=" + user); !asked) return asked;
    click_confirm();
    if (Step ended = wait_for_end(); !ended) return ended;
    return step_done(messages_ == QStringList{kSucceeded}, "told " + messages_.join(", ").toStdString());
  }

  WindowTestGuard guard_;  // first: it closes what is left open, after everything else
  TempDir dir_;
  // Each test's browser keeps its store and caches in folders of its own.
  ScopedUserFolders folders_{dir_.path()};
  sim::SiteSimulator site_;
  std::unique_ptr<Program> program_;
  QString window_;  // the login window's X id
  QStringList messages_;
  QStringList captions_when_told_;
  bool ended_unexpectedly_ = false;
};

TEST_F(LoginTest, SuccessTellsFirstThenShowsTheAccountAndClosesTheWindow) {
  site_.change_scenario([](sim::Scenario& s) { s.login_page_user = "bob"; });
  ASSERT_TRUE(open_login_window());
  EXPECT_EQ(xdotool({"getwindowname", window_}), QString::fromUtf8("栖桐坊登陆窗口"));
  EXPECT_FALSE(program_->window().isEnabled()) << "the main window takes no input while the login window runs";
  // A second click starts no second window.
  const std::uint64_t run = program_->login_process().run();
  login_button().click();
  EXPECT_EQ(program_->login_process().run(), run);

  ASSERT_TRUE(wait_for_browser_request("/member/", "qtf_user=bob"));
  click_confirm();
  ASSERT_TRUE(wait_for_end());
  EXPECT_EQ(messages_, QStringList{kSucceeded});
  EXPECT_EQ(captions_when_told_, QStringList{kNotLoggedIn}) << "the name shows only after the message";
  EXPECT_EQ(login_button().text(), "bob");
  EXPECT_TRUE(program_->window().isEnabled());
  EXPECT_FALSE(ended_unexpectedly_);
  const Text& cookies = program_->session().cookies();
  EXPECT_NE(cookies.find("ASP.NET_SessionId="), Text::npos) << cookies;
  EXPECT_NE(cookies.find("qtf_user=bob"), Text::npos) << cookies;
  EXPECT_LT(cookies.find("ASP.NET_SessionId="), cookies.find("qtf_user=")) << "HttpOnly query first";
  const auto checks = program_requests("/member/");
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].header("Cookie"), cookies) << "the check carries exactly the captured cookies";

  // Logged in now: the gate lets the refresh through.
  MessageBoxes::reset();
  MessageBoxes::answer_unasked_with_default(true);
  program_->window().refresh_button->click();
  EXPECT_TRUE(MessageBoxes::shown_texts().isEmpty());
}

// The login window opens over the main window, inside the screen, its button on it and
// working (the test also runs on a 1024 x 600 display, where the window is made smaller).
TEST_F(LoginTest, TheWindowOpensOverTheMainWindowInsideTheScreen) {
  site_.change_scenario([](sim::Scenario& s) { s.login_page_user = "bob"; });
  ASSERT_TRUE(open_login_window());
  const QRect screen = display_rect();
  const QRect window = window_rect(window_);
  ASSERT_FALSE(screen.isEmpty());
  EXPECT_TRUE(screen.contains(window)) << window.x() << "," << window.y() << " " << window.width() << "x"
                                       << window.height() << " on " << screen.width() << "x" << screen.height();
  EXPECT_TRUE(window.contains(program_->window().frameGeometry().center()));
  if (screen.width() >= 1295 + 8 && screen.height() >= 626 + 36) {
    EXPECT_EQ(window.size(), QSize(1295, 626));
    EXPECT_LE((window.center() - program_->window().frameGeometry().center()).manhattanLength(), 2);
  }
  ASSERT_TRUE(wait_for_browser_request("/member/", "qtf_user=bob"));
  click_confirm();
  ASSERT_TRUE(wait_for_end());
  EXPECT_EQ(messages_, QStringList{kSucceeded});
  EXPECT_EQ(login_button().text(), "bob");
}

// A worker logged in and hosting opens the login window again, and the check fails.
TEST_F(LoginTest, FailedLoginKeepsTheWindowTheSessionAndHosting) {
  set_up_hosting(*program_);
  // The browser logs in anew, but the member page names no account for it, while the old
  // session still serves the task hall; a task that the filter refuses keeps hosting on
  // (and shows the session alive).
  site_.change_scenario([](sim::Scenario& s) {
    s.login_page_user = s.login_user;
    s.account_name.clear();
    s.tasks = {{"17", "5.00", "1.00"}};
  });
  const Text session = program_->session().cookies();
  program_->window().hosting_button->click();
  ASSERT_TRUE(program_->window().hosting_timer->isActive());
  ASSERT_TRUE(open_login_window());
  ASSERT_TRUE(wait_for_browser_request("/member/", "qtf_user=worker01"));
  click_confirm();
  ASSERT_TRUE(wait_for_message(kFailed));
  EXPECT_TRUE(login_window_running()) << "the window stays for another try";
  ASSERT_EQ(program_requests("/member/").size(), 1u);
  EXPECT_NE(program_requests("/member/")[0].header("Cookie").find("qtf_user=worker01"), std::string::npos)
      << "the check asks with the new capture, not the session";
  EXPECT_EQ(program_->session().cookies(), session);
  EXPECT_EQ(login_button().text(), "worker01");
  // Ticks go on behind the login window, with the working session.
  const std::size_t halls = program_requests("/member/taskHall/").size();
  EXPECT_TRUE(wait_until([&] { return program_requests("/member/taskHall/").size() > halls + 2; }));
  EXPECT_EQ(program_requests("/member/taskHall/").back().header("Cookie"), session);
  EXPECT_FALSE(program_->window().isEnabled());

  press_escape();
  ASSERT_TRUE(wait_for_end());
  EXPECT_EQ(messages_, QStringList{kFailed});
  EXPECT_EQ(program_->session().cookies(), session);
  EXPECT_TRUE(program_->window().hosting_timer->isActive());
  EXPECT_TRUE(program_->window().isEnabled());
}

// Logged in on the page, the worker closes the window without "登陆成功点我": the login is
// taken as the button would take it, without a message.
TEST_F(LoginTest, ClosingTakesALoginMadeOnThePageWithoutAWord) {
  program_->session().set_cookies("old=1");
  site_.change_scenario([](sim::Scenario& s) { s.login_page_user = "bob"; });
  ASSERT_TRUE(open_login_window());
  ASSERT_TRUE(wait_for_browser_request("/member/", "qtf_user=bob"));
  press_escape();
  ASSERT_TRUE(wait_until([this] { return login_button().text() == "bob"; })) << login_button().text().toStdString();
  EXPECT_TRUE(program_->window().isEnabled());
  ASSERT_TRUE(wait_for_end());
  EXPECT_TRUE(messages_.isEmpty());
  EXPECT_FALSE(ended_unexpectedly_);
  EXPECT_NE(program_->session().cookies().find("qtf_user=bob"), Text::npos) << program_->session().cookies();
  EXPECT_TRUE(program_->session().login().logged_in());
  EXPECT_TRUE(program_->window().status_message->text().isEmpty());
}

TEST_F(LoginTest, ClosingWithoutALoginChangesNothing) {
  program_->session().set_cookies("old=1");
  ASSERT_TRUE(open_login_window());
  ASSERT_TRUE(wait_for_browser_request("/login"));
  press_escape();
  ASSERT_TRUE(wait_for_end());
  ASSERT_TRUE(wait_until([this] { return program_requests("/member/").size() == 1; })) << "the capture is checked";
  ASSERT_TRUE(wait_until([this] { return program_->login().checks.running() == 0; }));
  EXPECT_TRUE(messages_.isEmpty());
  EXPECT_EQ(login_button().text(), kNotLoggedIn);
  EXPECT_EQ(program_->session().cookies(), "old=1");
  EXPECT_TRUE(program_->window().isEnabled());
  EXPECT_TRUE(program_->window().status_message->text().isEmpty());
}

// Killed while the program checks its cookies: the check's success comes too late to count.
TEST_F(LoginTest, KilledLoginWindowChangesNothing) {
  program_->session().set_cookies("old=1");
  site_.change_scenario([](sim::Scenario& s) { s.login_page_user = "bob"; });
  ASSERT_TRUE(open_login_window());
  ASSERT_TRUE(wait_for_browser_request("/member/", "qtf_user=bob"));
  // The program's check is answered only once the window is gone.
  auto member_page = std::make_shared<AnswerGate>();
  site_.change_scenario([member_page](sim::Scenario& s) {
    s.fault_for_request = [member_page](const sim::RecordedRequest& request) {
      if (request.target() == "/member/") member_page->pass();
      return sim::FaultChoice{};
    };
  });
  click_confirm();
  ASSERT_TRUE(wait_until([this] { return !program_requests("/member/").empty(); }));
  ::kill(static_cast<pid_t>(program_->login_process().process_id()), SIGKILL);
  ASSERT_TRUE(wait_for_end());
  member_page->open();
  EXPECT_TRUE(ended_unexpectedly_);
  EXPECT_TRUE(program_->window().isEnabled());
  EXPECT_EQ(program_->window().status_message->text(), kEndedUnexpectedly);
  EXPECT_TRUE(program_->window().hosting_state_label->isVisible()) << "the state word stays beside it";
  ASSERT_TRUE(wait_until([this] { return program_->session().loop().in_flight() == 0; }));
  // The check's answer was posted to the loop; what is posted after it runs after it.
  bool after_answer = false;
  QTimer::singleShot(0, [&] { after_answer = true; });
  ASSERT_TRUE(wait_until([&] { return after_answer; }));
  EXPECT_EQ(program_->session().cookies(), "old=1");
  EXPECT_EQ(login_button().text(), kNotLoggedIn);
  EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(LoginTest, ProgramEndEndsTheLoginWindow) {
  ASSERT_TRUE(open_login_window());
  ASSERT_TRUE(wait_for_browser_request("/login"));
  const auto pid = static_cast<pid_t>(program_->login_process().process_id());
  ASSERT_GT(pid, 0);
  program_.reset();  // the pipe closes: the login window ends on its own
  EXPECT_NE(::kill(pid, 0), 0) << "the login window outlived the program";
  EXPECT_TRUE(xdotool({"search", "--onlyvisible", "--name", QString::fromUtf8("^栖桐坊登陆窗口$")}).isEmpty());
}

// A site's "remember me": the cookie with an expiry comes back in the next run, the session
// cookies do not. Within one run the session's cookies go to the next login window.
TEST_F(LoginTest, CookiesWithAnExpiryOutliveTheProgram) {
  site_.change_scenario([](sim::Scenario& s) {
    s.header_lines_by_path["/login"] = {"Set-Cookie: remember_me=carol; path=/; Max-Age=86400"};
  });
  ASSERT_TRUE(log_in("carol"));
  const std::string store = dir_.file("data") + "/qitongfang/browser";
  struct stat status {};
  ASSERT_EQ(::stat(store.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  // The same run: the browser finds the session's cookies. The site sets no cookie now, so
  // the one kept on disk must not be overwritten by the session's copy of it.
  site_.change_scenario([](sim::Scenario& s) {
    s.login_page_user.clear();
    s.header_lines_by_path.clear();
  });
  site_.clear_requests();
  ASSERT_TRUE(open_login_window());
  ASSERT_TRUE(wait_for_browser_request("/login"));
  const std::string again = browser_request("/login").header("Cookie");
  EXPECT_NE(again.find("qtf_user=carol"), std::string::npos) << again;
  EXPECT_NE(again.find("remember_me=carol"), std::string::npos) << again;
  press_escape();
  ASSERT_TRUE(wait_for_end());

  // The next run.
  program_.reset();
  site_.clear_requests();
  ASSERT_TRUE(start_program());
  ASSERT_TRUE(open_login_window());
  ASSERT_TRUE(wait_for_browser_request("/login"));
  const std::string next = browser_request("/login").header("Cookie");
  EXPECT_NE(next.find("remember_me=carol"), std::string::npos) << next;
  EXPECT_EQ(next.find("qtf_user="), std::string::npos) << next;
  EXPECT_EQ(next.find("ASP.NET_SessionId="), std::string::npos) << next;
  press_escape();
  ASSERT_TRUE(wait_for_end());
}

}  // namespace
}  // namespace qtf
