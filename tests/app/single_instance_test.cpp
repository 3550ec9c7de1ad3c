// One program per user: the lock and the socket in one process, then the real program
// started twice, and once more over the lock of a program that was killed.
#include "app/shell/single_instance.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "testing/temp_dir.h"
#include "window_test_guard.h"

namespace qtf {
namespace {

TEST(SingleInstance, TheSecondFindsTheLockHeldAndKnocks) {
  WindowTestGuard guard;
  TempDir dir;
  SingleInstance first(QString::fromStdString(dir.path()));
  ASSERT_TRUE(first.take());
  QSignalSpy knocked(&first, &SingleInstance::knocked);

  SingleInstance second(QString::fromStdString(dir.path()));
  EXPECT_FALSE(second.take());
  EXPECT_TRUE(knocked.wait(5000));

  QWidget window;
  window.showMinimized();
  bring_to_front(window);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isMinimized());
}

// The real program, each start with the same runtime, settings and state directories.
class TwoPrograms : public ::testing::Test {
 protected:
  ~TwoPrograms() override {
    for (const auto& program : started_) {  // the fail-safe: nothing outlives the test
      program->kill();
      program->waitForFinished(5000);
    }
  }

  QProcess& start_program() {
    auto& program = *started_.emplace_back(std::make_unique<QProcess>());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = QString::fromStdString(dir_.path());
    environment.insert("XDG_RUNTIME_DIR", home);
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/config");
    environment.insert("XDG_STATE_HOME", home + "/state");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QITONGFANG_SITE", "http://www.localhost:9");
    program.setProcessEnvironment(environment);
    program.setProgram(QStringLiteral(QITONGFANG_BINARY));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start();
    EXPECT_TRUE(program.waitForStarted(10000));
    return program;
  }
  // Until the program's lock holds its process id and its socket is there.
  bool holds_the_lock(const QProcess& program) {
    return QTest::qWaitFor(
        [&] {
          QFile lock(QString::fromStdString(dir_.file("qitongfang.lock")));
          return lock.open(QIODevice::ReadOnly) && lock.readLine().trimmed().toLongLong() == program.processId() &&
                 QFile::exists(QString::fromStdString(dir_.file("qitongfang.socket")));
        },
        15000);
  }

  TempDir dir_;
  std::vector<std::unique_ptr<QProcess>> started_;
};

TEST_F(TwoPrograms, ASecondStartEndsAndTheFirstGoesOn) {
  QProcess& first = start_program();
  ASSERT_TRUE(holds_the_lock(first));

  QProcess& second = start_program();
  ASSERT_TRUE(second.waitForFinished(15000)) << "the second program kept running";
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_TRUE(holds_the_lock(first));
}

TEST_F(TwoPrograms, TheLockOfAProgramThatCrashedDoesNotBlock) {
  QProcess& crashed = start_program();
  ASSERT_TRUE(holds_the_lock(crashed));
  crashed.kill();  // no chance to remove its lock or its socket
  ASSERT_TRUE(crashed.waitForFinished(5000));
  ASSERT_TRUE(QFile::exists(QString::fromStdString(dir_.file("qitongfang.lock"))));

  QProcess& next = start_program();
  EXPECT_TRUE(holds_the_lock(next));
  EXPECT_EQ(next.state(), QProcess::Running);
}

}  // namespace
}  // namespace qtf
