// The program's side of the login window's pipe, without a browser: a stand-in started in
// place of qitongfang-login plays each case's lines, and keeps what the program sent it.
// First the process alone (what is taken from its output, how its end is told), then
// with the login check against the simulator (which answer reaches which run).
#include "app/login/login_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/login/login_flow.h"
#include "app/shell/qt_request_loop.h"
#include "site_simulator.h"
#include "testing/answer_gate.h"
#include "testing/temp_dir.h"
#include "widgets/shown_text.h"
#include "widgets/system_texts.h"
#include "window_test_guard.h"

namespace qtf {
namespace {

// The login window's stand-in: $1 names the file that keeps every line the program sends
// it, $2 holds the shell commands it plays, $3 is the program's own argument. "take" reads
// one line into that file; at the end of the pipe the stand-in ends, as the login window does.
constexpr char kStandIn[] = R"(#!/bin/sh
record="$1"
take() { IFS= read -r line || exit 0; printf '%s\n' "$line" >> "$record"; }
eval "$2"
)";

// A line of 17,000 bytes and more, past the longest line the program reads.
constexpr char kOversizedCapture[] = "printf 'captured '; head -c 17000 /dev/zero | tr '\\0' c; printf ' c\\n'; ";

// The stand-in's path, written into dir.
std::string write_stand_in(const TempDir& dir) {
  dir.write("qitongfang-login", kStandIn);
  ::chmod(dir.file("qitongfang-login").c_str(), 0755);
  return dir.file("qitongfang-login");
}

using Capture = std::pair<std::string, std::string>;  // cookies, kept names

TEST(LoginProcess, TakesWellFormedCapturesAndTellsHowTheWindowEnded) {
  struct Case {
    const char* name;
    std::string plays;  // empty: there is no program to start
    std::vector<Capture> captures;
    bool unexpectedly;
    const char* read;  // what the stand-in was sent
  } cases[] = {
      {"a capture, then the window closes", "take; echo 'captured a=1;%20b=2 b'; exit 0", {{"a=1; b=2", "b"}}, false,
       "open http://x s=1;%20t=2\n"},
      {"two captures in one write", "take; printf 'captured a=1 a\\ncaptured b=2 b\\n'; exit 0",
       {{"a=1", "a"}, {"b=2", "b"}}, false, "open http://x s=1;%20t=2\n"},
      {"garbage is dropped, the capture after it taken",
       "take; echo 'hello'; echo ''; echo 'captured a=1'; echo 'captured a=1%zz a'; "
       "echo 'captured a=1%0D%0AX-Injected:%201 a'; echo 'open http://x a=1'; echo 'succeeded bob'; "
       "echo 'captured ok=1 ok'; exit 0",
       {{"ok=1", "ok"}}, false, "open http://x s=1;%20t=2\n"},
      {"an oversized line is dropped whole, the next one taken",
       std::string("take; ") + kOversizedCapture + "echo 'captured ok=1 ok'; exit 0",
       {{"ok=1", "ok"}}, false, "open http://x s=1;%20t=2\n"},
      {"a capture cut short by the end", "take; printf 'captured a=1 a'; exit 0", {}, false,
       "open http://x s=1;%20t=2\n"},
      {"closed without a capture", "take; exit 0", {}, false, "open http://x s=1;%20t=2\n"},
      {"failed without a capture", "take; exit 3", {}, true, "open http://x s=1;%20t=2\n"},
      {"killed", "take; kill -KILL $$", {}, true, "open http://x s=1;%20t=2\n"},
      {"a capture, then a crash", "take; echo 'captured a=1 a'; kill -SEGV $$", {{"a=1", "a"}}, true,
       "open http://x s=1;%20t=2\n"},
      {"told where the main window is", R"(take; printf '%s\n' "$3" >> "$record"; exit 0)", {}, false,
       "open http://x s=1;%20t=2\n--over=10,20,729,689\n"},
      {"no program to start", "", {}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    LoginProcess process(QString::fromStdString(c.plays.empty() ? dir.file("missing") : write_stand_in(dir)));
    process.set_arguments({QString::fromStdString(dir.file("read")), QString::fromStdString(c.plays)});
    std::vector<Capture> captures;
    std::optional<bool> ended;
    QObject::connect(&process, &LoginProcess::captured, &process,
                     [&](const std::string& cookies, const std::string& kept) { captures.emplace_back(cookies, kept); });
    QObject::connect(&process, &LoginProcess::ended, &process, [&](bool unexpectedly) { ended = unexpectedly; });

    process.start("http://x", "s=1; t=2", QRect(10, 20, 729, 689));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 10000)) << "no end told";
    EXPECT_EQ(captures, c.captures);
    EXPECT_EQ(*ended, c.unexpectedly);
    EXPECT_FALSE(process.running());
    EXPECT_EQ(dir.read("read"), c.read);
  }
}

// The login as the main window runs it, with the stand-in as its login window.
struct LoginRig {
  LoginRig() {
    if (!site_started) ADD_FAILURE() << "the simulator did not start";
    site.change_scenario([this](sim::Scenario& s) {
      s.fault_for_request = [this](const sim::RecordedRequest& request) {
        if (request.target() == "/member/") member_page.pass();
        return sim::FaultChoice{};
      };
    });
    session.set_cookies("old=1");
    login_button.setText(shown_text(kLoginPrompt));
    bind_login_window(login);
  }

  // Starts the login window; it plays plays and keeps what it reads in read_file.
  void open(const char* plays, const std::string& read_file) {
    process->set_arguments({QString::fromStdString(dir.file(read_file)), QString::fromUtf8(plays)});
    open_login_window(login);
  }
  // The check of the captured cookies has asked and its answer has been dealt with.
  bool check_answered() {
    if (!QTest::qWaitFor([this] { return !site.requests().empty() && requests.requests().in_flight() == 0; }, 10000))
      return false;
    bool after_answer = false;  // the answer is posted to the loop; this runs after it
    QTimer::singleShot(0, [&] { after_answer = true; });
    return QTest::qWaitFor([&] { return after_answer; }, 10000);
  }

  WindowTestGuard guard;
  TempDir dir;
  sim::SiteSimulator site;
  bool site_started = site.start();  // before the session takes its address
  AnswerGate member_page;  // after the site: open before the simulator stops
  QWidget main_window;
  QPushButton login_button;
  StatusMessage status_message{nullptr};
  QtRequestLoop requests;
  std::unique_ptr<LoginProcess> process = std::make_unique<LoginProcess>(QString::fromStdString(write_stand_in(dir)));
  ServiceSession session{requests.requests(), site.site_address()};
  int ends = 0;
  LoginSession login{session, main_window, login_button, status_message, *process};
};

TEST(LoginCheck, AnAnswerReachesOnlyTheRunThatAskedWhileItRuns) {
  const char* const kCaptureAndClose = "take; echo 'captured ASP.NET_SessionId=test-session;%20qtf_user=bob k'; exit 0";
  struct Case {
    const char* name;
    const char* first_run;
    bool answer_after_the_end;  // the member page answers once the first run has ended
    const char* second_run;     // started after the first run ended, before the answer
    const char* cookies;        // the session's, after it all
    const char* caption;        // the login button's
    const char* first_read;     // what each run was sent; {site}: the site address
    const char* second_read;
  } cases[] = {
      {"the member page names the account",
       "take; echo 'captured ASP.NET_SessionId=test-session;%20qtf_user=bob k'; take; exit 0", false, nullptr,
       "ASP.NET_SessionId=test-session; qtf_user=bob", "worker01", "open {site} old=1\nsucceeded worker01\n", ""},
      {"the member page names no account", "take; echo 'captured ASP.NET_SessionId=stale k'; take; exit 0", false,
       nullptr, "old=1", "点击登陆栖桐坊", "open {site} old=1\nfailed\n", ""},
      {"the window closes before the answer", kCaptureAndClose, true, nullptr, "old=1", "点击登陆栖桐坊",
       "open {site} old=1\n", ""},
      {"the answer comes in the next run", kCaptureAndClose, true, "take; take", "old=1", "点击登陆栖桐坊",
       "open {site} old=1\n", "open {site} old=1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    QObject::connect(rig.process.get(), &LoginProcess::ended, &rig.main_window, [&rig] { ++rig.ends; });
    if (!c.answer_after_the_end) rig.member_page.open();

    rig.open(c.first_run, "first");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.ends == 1; }, 10000)) << "the first run did not end";
    if (c.second_run) {
      rig.open(c.second_run, "second");
      ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.dir.read("second").empty(); }, 10000)) << "no second run";
    }
    rig.member_page.open();
    ASSERT_TRUE(rig.check_answered());
    EXPECT_EQ(rig.main_window.isEnabled(), c.second_run == nullptr) << "disabled while a login window runs";
    rig.process.reset();  // closes the pipe; a run still there reads what it was sent, then ends

    EXPECT_EQ(rig.session.cookies(), c.cookies);
    EXPECT_EQ(rig.login_button.text(), QString::fromUtf8(c.caption));
    const auto with_site = [&](const char* read) {
      return QString::fromUtf8(read).replace("{site}", QString::fromStdString(rig.site.site_address())).toStdString();
    };
    EXPECT_EQ(rig.dir.read("first"), with_site(c.first_read));
    EXPECT_EQ(rig.dir.read("second"), with_site(c.second_read));
  }
}

// A window closed without "登陆成功点我" sends its capture once more: a login made on the
// page is taken, silently, and the main window takes input from the moment the window has
// closed, while its process still tears down.
TEST(LoginCheck, AWindowClosedAfterALoginOnThePageLogsIn) {
  struct Case {
    const char* name;
    const char* plays;
    const char* cookies;  // the session's, after it all
    const char* caption;
  } cases[] = {
      {"logged in on the page", "take; echo 'closed ASP.NET_SessionId=test-session;%20qtf_user=bob k'; take",
       "ASP.NET_SessionId=test-session; qtf_user=bob", "worker01"},
      {"closed without a login", "take; echo 'closed ASP.NET_SessionId=stale k'; take", "old=1", "点击登陆栖桐坊"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginRig rig;
    rig.member_page.open();
    rig.open(c.plays, "read");
    EXPECT_FALSE(rig.main_window.isEnabled());
    ASSERT_TRUE(rig.check_answered());
    EXPECT_TRUE(rig.process->running()) << "the process has not ended yet";
    EXPECT_TRUE(rig.main_window.isEnabled()) << "the main window takes input once the window has closed";
    EXPECT_EQ(rig.session.cookies(), c.cookies);
    EXPECT_EQ(rig.login_button.text(), QString::fromUtf8(c.caption));
    rig.process.reset();
    EXPECT_EQ(rig.dir.read("read"), "open " + rig.site.site_address() + " old=1\n") << "nothing told to a closed window";
    EXPECT_TRUE(MessageBoxes::shown_texts().isEmpty());
  }
}

}  // namespace
}  // namespace qtf
