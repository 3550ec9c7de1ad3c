// Logging in through the real browser against the simulator (needs an X server).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "app/login_window.h"
#include "app/program.h"
#include "modal_driver.h"
#include "site_simulator.h"
#include "temp_dir.h"

namespace qtf {
namespace {

using namespace std::chrono_literals;

// How long one login window's script may take; the ctest limit of each test covers two.
constexpr std::chrono::milliseconds kScriptLimit = 25s;

const QString kNotLoggedIn = QString::fromUtf8("点击登陆栖桐坊");
const QString kSucceeded = QString::fromUtf8("登陆成功");
const QString kFailed = QString::fromUtf8("登陆失败");

class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(site_.start());
    program_ = std::make_unique<Program>(dir_.path(), site_.site_address());
    program_->start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&program_->window()));
  }
  void TearDown() override {
    close_modal_windows();
    program_.reset();
  }

  QPushButton& login_button() { return *program_->window().login_button; }

  static LoginWindow* open_login_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* login = qobject_cast<LoginWindow*>(w); login && login->isVisible()) return login;
    return nullptr;
  }
  // Steps that wait for the login window and then load path in its browser.
  void browse_to(ModalScript& script, const QString& path) {
    script.then("login window shown", [this] { return (login_ = open_login_window()) != nullptr; })
        .then("login page loaded", [this, path] {
          loaded_ = false;
          QObject::connect(login_->browser_view, &QWebEngineView::loadFinished, login_, [this](bool) { loaded_ = true; });
          login_->browser_view->load(QUrl(QString::fromStdString(site_.site_address()) + path));
          return true;
        })
        .then("page loaded", [this] { return loaded_; });
  }
  // The login window's run, driven by script, with every message recorded.
  void run_login(ModalScript& script) {
    script.start();
    login_button().click();  // returns when the login window is gone
    EXPECT_TRUE(script.finished()) << "stuck at: " << script.stuck_at();
  }
  // The program's own request for the member page, not the browser's, reached the site.
  bool program_asked_member_page() const {
    for (const sim::RecordedRequest& r : site_.requests())
      if (r.target() == "/member/" && r.header("User-Agent").find("QtWebEngine") == std::string::npos) return true;
    return false;
  }
  bool mirror_has(const char* name) {
    for (const BrowserCookie& c : program_->browser().cookies().cookies())
      if (c.name == name) return true;
    return false;
  }

  TempDir dir_;
  sim::SiteSimulator site_;
  std::unique_ptr<Program> program_;
  LoginWindow* login_ = nullptr;
  bool loaded_ = false;
};

TEST_F(LoginTest, WindowLayoutAndStartPage) {
  ModalScript script(kScriptLimit);
  QString title, url;
  QSize size;
  QRect browser, button;
  qreal zoom = 0;
  bool auto_default = true;
  script.then("login window shown", [&] { return (login_ = open_login_window()) != nullptr; })
      .then("start page loading", [&] {
        title = login_->windowTitle();
        size = login_->size();
        browser = login_->browser_view->geometry();
        button = login_->confirm_button->geometry();
        zoom = login_->browser_view->zoomFactor();
        auto_default = login_->confirm_button->autoDefault() || login_->confirm_button->isDefault();
        EXPECT_EQ(login_->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(login_->parentWidget(), nullptr);  // its own task-bar entry
        EXPECT_EQ(login_->minimumSize(), login_->maximumSize());
        EXPECT_FALSE(login_->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_FALSE(program_->window().isEnabled() && program_->window().isActiveWindow());
        EXPECT_EQ(login_->confirm_button->text(), QString::fromUtf8("登陆成功点我"));
        return true;
      })
      .then("start page shown", [&] {
        url = login_->browser_view->url().toString();
        if (url.isEmpty()) return false;
        login_->close();
        return true;
      });
  EXPECT_FALSE(program_->browser().started());
  run_login(script);
  EXPECT_TRUE(program_->browser().started());
  EXPECT_EQ(title, QString::fromUtf8("栖桐坊登陆窗口"));
  EXPECT_EQ(size, QSize(1295, 626));
  // The page is shown whole: the browser spans the client area from its left edge.
  EXPECT_EQ(browser, QRect(0, 1, 1295, 512));
  EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(browser)) << "the client area cuts the page";
  EXPECT_EQ(button, QRect(499, 535, 288, 48));
  EXPECT_EQ(zoom, 1.0);
  EXPECT_FALSE(auto_default);
  EXPECT_EQ(url, QString::fromStdString(site_.site_address()) + "/login");
  EXPECT_TRUE(program_->browser().profile().isOffTheRecord());
}

TEST_F(LoginTest, SuccessfulLoginShowsTheAccountAndClosesTheWindow) {
  QString caption_while_shown;
  MessageCatcher messages([&] { caption_while_shown = login_button().text(); });
  ModalScript script(kScriptLimit);
  browse_to(script, "/login?auto=1&user=bob");
  script.then("cookies seen", [this] { return mirror_has("ASP.NET_SessionId") && mirror_has("qtf_user"); })
      .then("confirm", [this] {
        login_->confirm_button->click();
        return true;
      });
  run_login(script);

  EXPECT_EQ(messages.texts(), QStringList{kSucceeded});
  EXPECT_EQ(caption_while_shown, kNotLoggedIn) << "the name shows only after the message";
  EXPECT_EQ(login_button().text(), "bob");
  EXPECT_EQ(open_login_window(), nullptr);
  const Text& cookies = program_->session_cookies();
  EXPECT_NE(cookies.find("ASP.NET_SessionId="), Text::npos) << cookies;
  EXPECT_NE(cookies.find("qtf_user=bob"), Text::npos) << cookies;
  EXPECT_LT(cookies.find("ASP.NET_SessionId="), cookies.find("qtf_user=")) << "HttpOnly query first";

  // The member page request carried exactly the captured cookies.
  bool member_page_asked = false;
  for (const sim::RecordedRequest& r : site_.requests()) {
    if (r.target() != "/member/" || r.header("User-Agent").find("QtWebEngine") != std::string::npos) continue;
    member_page_asked = true;
    EXPECT_EQ(r.header("Cookie"), cookies);
  }
  EXPECT_TRUE(member_page_asked);

  // Logged in now: the gate lets the refresh through.
  MessageCatcher after;
  program_->window().refresh_button->click();
  EXPECT_TRUE(after.texts().isEmpty());
}

TEST_F(LoginTest, FailedLoginKeepsTheWindowOpen) {
  MessageCatcher messages;
  ModalScript script(kScriptLimit);
  bool still_open = false;
  browse_to(script, "/login");
  script.then("confirm without logging in", [this] {
          login_->confirm_button->click();
          return true;
        })
      .then("window still open", [&] {
        still_open = open_login_window() == login_;
        login_->close();
        return true;
      });
  run_login(script);
  EXPECT_EQ(messages.texts(), QStringList{kFailed});
  EXPECT_TRUE(still_open);
  EXPECT_EQ(login_button().text(), kNotLoggedIn);
}

TEST_F(LoginTest, EscapeClosesWithoutChangingAnything) {
  program_->session_cookies() = "old=1";
  MessageCatcher messages;
  ModalScript script(kScriptLimit);
  browse_to(script, "/login?auto=1&user=bob");
  script.then("cookies seen", [this] { return mirror_has("qtf_user"); })
      .then("escape in the page", [this] {
        login_->activateWindow();
        login_->browser_view->setFocus();
        QWidget* target = login_->browser_view->focusProxy() ? login_->browser_view->focusProxy() : login_->browser_view;
        QTest::keyClick(target, Qt::Key_Escape);
        return true;
      });
  run_login(script);  // returns only once the window is gone
  EXPECT_TRUE(messages.texts().isEmpty());
  EXPECT_EQ(login_button().text(), kNotLoggedIn);
  EXPECT_EQ(program_->session_cookies(), "old=1");
}

TEST_F(LoginTest, ProfileAndItsCookiesOutliveTheWindow) {
  ModalScript first(kScriptLimit);
  browse_to(first, "/login?auto=1&user=carol");
  first.then("cookies seen", [this] { return mirror_has("qtf_user"); }).then("close", [this] {
    login_->close();
    return true;
  });
  run_login(first);
  QWebEngineProfile* profile = &program_->browser().profile();

  // A second window logs in with what the first one left in the shared store.
  MessageCatcher messages;
  ModalScript second(kScriptLimit);
  second.then("login window shown", [this] { return (login_ = open_login_window()) != nullptr; })
      .then("same profile", [&] {
        EXPECT_EQ(login_->browser_view->page()->profile(), profile);
        login_->confirm_button->click();
        return true;
      });
  run_login(second);
  EXPECT_EQ(messages.texts(), QStringList{kSucceeded});
  EXPECT_EQ(login_button().text(), "carol");
}

struct BrokenMemberPage {
  const char* name;  // also the test's name
  sim::Fault fault;
  bool expired;
};

void PrintTo(const BrokenMemberPage& page, std::ostream* out) { *out << page.name; }

class BrokenMemberPageTest : public LoginTest, public ::testing::WithParamInterface<BrokenMemberPage> {};

// Each page in a test of its own, so that each gets the whole time limit.
TEST_P(BrokenMemberPageTest, LoginFailsWithoutCrashOrHang) {
  const BrokenMemberPage& c = GetParam();
  MessageCatcher messages;
  ModalScript script(kScriptLimit);
  browse_to(script, "/login?auto=1&user=dave");
  script.then("cookies seen", [this] { return mirror_has("qtf_user"); })
      .then("confirm against a broken member page", [&] {
        site_.change_scenario([&](sim::Scenario& s) {
          s.fault = c.fault;
          s.fault_path = "/member/";
          s.session_expired = c.expired;
        });
        login_->confirm_button->click();
        return true;
      })
      .then("close", [this] {
        if (login_ && open_login_window() == login_) login_->close();
        return true;
      });
  run_login(script);
  EXPECT_EQ(messages.texts(), QStringList{kFailed});
  EXPECT_EQ(login_button().text(), kNotLoggedIn);
}

INSTANTIATE_TEST_SUITE_P(
    MemberPages, BrokenMemberPageTest,
    ::testing::Values(BrokenMemberPage{"LoginFormInsteadOfTheMemberPage", sim::Fault::kNone, true},
                      BrokenMemberPage{"HugePage", sim::Fault::kHugePage, false},
                      BrokenMemberPage{"ServerError", sim::Fault::kStatus500, false},
                      BrokenMemberPage{"Garbage", sim::Fault::kGarbage, false},
                      BrokenMemberPage{"ConnectionDropped", sim::Fault::kDropMidBody, false},
                      BrokenMemberPage{"ServiceDown", sim::Fault::kRefuse, false}),
    [](const ::testing::TestParamInfo<BrokenMemberPage>& info) { return std::string(info.param.name); });

struct TricklingMemberPage {
  const char* name;  // also the test's name
  sim::Fault fault;
};

void PrintTo(const TricklingMemberPage& page, std::ostream* out) { *out << page.name; }

class TricklingMemberPageTest : public LoginTest, public ::testing::WithParamInterface<TricklingMemberPage> {};

// A server that answers a byte or a header line at a time holds the member page request
// for long; meanwhile the login window still takes the worker's keys.
TEST_P(TricklingMemberPageTest, EscapeClosesTheWindowWhileTheRequestWaits) {
  using Clock = std::chrono::steady_clock;
  MessageCatcher messages;
  ModalScript script(kScriptLimit);
  Clock::time_point confirmed;
  Clock::duration closing_took = Clock::duration::max();
  QStringList messages_when_closed;
  browse_to(script, "/login?auto=1&user=erin");
  script.then("cookies seen", [this] { return mirror_has("qtf_user"); })
      .then("confirm against a trickling member page", [&] {
        site_.change_scenario([&](sim::Scenario& s) {
          s.fault = GetParam().fault;
          s.fault_path = "/member/";
          // Slow enough that the request's own stall rule would end either trickle.
          s.delay = 1s;
        });
        // Clicked from the event loop, so that this script goes on while the click waits.
        QTimer::singleShot(0, login_->confirm_button, &QPushButton::click);
        confirmed = Clock::now();
        return true;
      })
      .then("member page asked", [this] { return program_asked_member_page(); })
      .then("escape", [this] {
        QTest::keyClick(login_, Qt::Key_Escape);
        return true;
      })
      .then("window closed", [&] {
        if (open_login_window() != nullptr) return false;
        closing_took = Clock::now() - confirmed;
        messages_when_closed = messages.texts();
        // The server gives up at last: the request's stall rule would take half a minute.
        site_.stop();
        return true;
      });
  run_login(script);  // returns once the request has ended and the window is gone
  EXPECT_LT(closing_took, 5s) << std::chrono::duration_cast<std::chrono::milliseconds>(closing_took).count() << " ms";
  EXPECT_TRUE(messages_when_closed.isEmpty()) << "closed only after the request had ended";
  EXPECT_EQ(messages.texts(), QStringList{kFailed});
  EXPECT_EQ(login_button().text(), kNotLoggedIn);
}

INSTANTIATE_TEST_SUITE_P(
    MemberPages, TricklingMemberPageTest,
    ::testing::Values(TricklingMemberPage{"TricklingBody", sim::Fault::kTrickle},
                      TricklingMemberPage{"TricklingHeaders", sim::Fault::kTrickleHead}),
    [](const ::testing::TestParamInfo<TricklingMemberPage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qtf
