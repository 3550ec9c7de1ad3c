// The program native under Wayland: a headless weston started by this test before its
// application (so Qt's Wayland plugin connects to it), the main window and the login window
// shown on it, and a second start's activation token handed to the first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "app/shell/program.h"
#include "app/shell/single_instance.h"
#include "hosting_setup.h"
#include "testing/scoped_environment.h"
#include "weston_headless.h"

namespace qtf {
namespace {

class WaylandTest : public OneTaskSiteTest {};

TEST_F(WaylandTest, TheMainWindowIsShownNatively) {
  EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
  Program& program = start_program();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&program.window()));
}

// The login window's process is a client of the same compositor: what it says on the wire
// (WAYLAND_DEBUG, on its error output, which the program passes on) shows its window titled,
// configured by the compositor, and drawn into.
TEST_F(WaylandTest, TheLoginWindowIsShownNatively) {
  ScopedEnvironment wire("WAYLAND_DEBUG", "client");  // read by the login window as it connects
  Program& program = start_program();
  QStringList said;
  QObject::connect(&program.login_process(), &LoginProcess::error_line, &program.window(),
                   [&](const QString& line) { said << line; });
  program.window().login_button->click();
  const auto said_after = [&](int from, const QString& what) {
    for (int i = from; i < said.size(); ++i)
      if (said[i].contains(what)) return i;
    return -1;
  };
  int titled = -1, configured = -1;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        titled = said_after(0, QString::fromUtf8(".set_title(\"栖桐坊登陆窗口\")"));
        configured = titled < 0 ? -1 : said_after(titled, QStringLiteral(".ack_configure("));
        return configured >= 0 && said_after(configured, QStringLiteral("wl_surface@")) >= 0 &&
               said_after(configured, QStringLiteral(".attach(wl_buffer@")) >= 0;
      },
      30000))
      << "titled at line " << titled << ", configured at line " << configured << " of " << said.size();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        for (const sim::RecordedRequest& r : site_.requests())
          if (from_browser(r) && r.target() == "/login") return true;
        return false;
      },
      30000))
      << "the page never loaded";
}

// The launcher's token for the second start reaches the first, which raises its window with
// it and keeps none of it for later windows.
TEST_F(WaylandTest, ASecondStartHandsItsActivationTokenToTheFirst) {
  const QString runtime = QString::fromStdString(dir_.file("run"));
  ASSERT_TRUE(QDir().mkpath(runtime));
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  SingleInstance first(runtime);
  ASSERT_EQ(first.take().kind, InstanceStart::Kind::kFirst);
  Program& program = start_program();
  program.window().showMinimized();
  QString token;
  QObject::connect(&first, &SingleInstance::knocked, &program.window(), [&](const QString& handed) {
    token = handed;
    bring_to_front(program.window(), handed);
  });

  QProcess second;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_RUNTIME_DIR", runtime);
  environment.insert("HOME", QString::fromStdString(dir_.path()));
  environment.insert("XDG_ACTIVATION_TOKEN", "launcher-token-17");
  second.setProcessEnvironment(environment);
  second.setProcessChannelMode(QProcess::ForwardedChannels);
  second.start(QStringLiteral(QITONGFANG_BINARY), {});
  ASSERT_TRUE(second.waitForStarted(10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 15000));
  EXPECT_EQ(second.exitCode(), 0) << "the second start knocked and ended";
  EXPECT_EQ(token, QStringLiteral("launcher-token-17"));
  EXPECT_TRUE(qEnvironmentVariableIsEmpty("XDG_ACTIVATION_TOKEN")) << "left for a later window";
  EXPECT_FALSE(program.window().isMinimized());
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&program.window()));
}

}  // namespace
}  // namespace qtf

// The compositor comes first, then the application on it.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  qtf::WestonHeadless weston;
  if (!weston.start()) return 1;
  ::setenv("WAYLAND_DISPLAY", weston.socket().c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "wayland", 1);
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
