// One program per user: the lock and the socket in one process, what a start says when it
// can neither keep a second start out nor reach the program that runs, then the real
// program started twice, over a lock held with nothing listening, and over the lock of a
// program that was killed.
#include "app/shell/single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "testing/reserved_port.h"
#include "testing/scoped_user_folders.h"
#include "testing/temp_dir.h"
#include "testing/utf8_text.h"
#include "widgets/shown_text.h"
#include "window_test_guard.h"
#include "xdotool.h"

namespace qtf {
namespace {

using namespace std::chrono_literals;

// A second program's take() waits for the first to take its knock, so it runs on a thread
// of its own while this thread's loop serves the first.
InstanceStart take_beside(const QString& directory, const QByteArray& activation_token = {}) {
  std::future<InstanceStart> second = std::async(
      std::launch::async, [directory, activation_token] { return SingleInstance(directory).take(activation_token); });
  if (!QTest::qWaitFor([&] { return second.wait_for(0s) == std::future_status::ready; }, 10000))
    ADD_FAILURE() << "the second start did not end";
  return second.get();
}

TEST(SingleInstance, TheSecondFindsTheLockHeldAndKnocks) {
  WindowTestGuard guard;
  TempDir dir;
  SingleInstance first(QString::fromStdString(dir.path()));
  const InstanceStart started = first.take();
  ASSERT_EQ(started.kind, InstanceStart::Kind::kFirst);
  EXPECT_EQ(started.failure, InstanceStart::Failure::kNone);
  QSignalSpy knocked(&first, &SingleInstance::knocked);

  // The activation token a compositor gave the second start reaches the first; what is no
  // token does not.
  const std::pair<QByteArray, QString> tokens[] = {
      {"", ""}, {"kwin-8a3f_2", "kwin-8a3f_2"}, {"two words", ""}, {QByteArray(600, 'x'), ""}};
  for (const auto& [sent, received] : tokens) {
    SCOPED_TRACE(sent.left(20).toStdString());
    knocked.clear();
    const InstanceStart second = take_beside(QString::fromStdString(dir.path()), sent);
    EXPECT_EQ(second.kind, InstanceStart::Kind::kKnocked);
    EXPECT_EQ(second.failure, InstanceStart::Failure::kNone) << second.detail.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return knocked.count() == 1; }, 5000));
    EXPECT_EQ(knocked.at(0).at(0).toString(), received);
  }

  QWidget window;
  window.showMinimized();
  bring_to_front(window);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isMinimized());
}

// What keeps a start from holding the one lock and listening, or from reaching the program
// that does, and what the worker is told of it.
TEST(SingleInstance, SaysWhyItCannotKeepASecondStartOutOrReachTheFirst) {
  const QString pid = QString::number(QCoreApplication::applicationPid());
  struct Case {
    const char* name;
    bool lock_held;         // by a program alive: this one
    bool silent_listener;   // on the socket, taking connections but never a knock
    bool socket_is_folder;  // nothing can listen there
    bool no_directory;      // the runtime directory is missing
    InstanceStart::Kind kind;
    InstanceStart::Failure failure;
    const char* text;  // {pid}: this process's id
  } cases[] = {
      {"lock held, nothing listens", true, false, false, false, InstanceStart::Kind::kUnreachable,
       InstanceStart::Failure::kRefused,
       "栖桐坊抢单程序已在运行（进程号 {pid}），但无法切换到它的窗口：它不接受连接。"
       "请在任务栏中找到它，或结束该进程后重新启动。"},
      {"lock held, the knock never taken", true, true, false, false, InstanceStart::Kind::kUnreachable,
       InstanceStart::Failure::kNoAnswer,
       "栖桐坊抢单程序已在运行（进程号 {pid}），但无法切换到它的窗口：它没有响应。"
       "请在任务栏中找到它，或结束该进程后重新启动。"},
      {"a folder where the socket goes", false, false, true, false, InstanceStart::Kind::kFirst,
       InstanceStart::Failure::kNotListening, "无法监听本地套接字，再次启动本程序时不能切换到此窗口"},
      {"no runtime directory", false, false, false, true, InstanceStart::Kind::kFirst,
       InstanceStart::Failure::kNoLock, "无法创建锁文件，本程序可能同时运行多个"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const QString directory = QString::fromStdString(c.no_directory ? dir.file("missing") : dir.path());
    QLockFile held(QDir(directory).filePath(QStringLiteral("qitongfang.lock")));
    if (c.lock_held) {
      ASSERT_TRUE(held.tryLock(0));
    }
    QLocalServer silent;  // its loop does not run while take() waits
    if (c.silent_listener) {
      ASSERT_TRUE(silent.listen(QDir(directory).filePath(QStringLiteral("qitongfang.socket"))));
    }
    if (c.socket_is_folder) {
      ASSERT_TRUE(QDir(directory).mkdir(QStringLiteral("qitongfang.socket")));
    }

    SingleInstance instance(directory, 300ms);
    const InstanceStart start = instance.take();
    EXPECT_EQ(start.kind, c.kind);
    EXPECT_EQ(start.failure, c.failure);
    EXPECT_FALSE(start.detail.isEmpty()) << "nothing for the error output";
    EXPECT_EQ(shown_text(instance_start_text(start)), utf8(c.text).replace(QStringLiteral("{pid}"), pid));
  }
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

  // On the platform given: "xcb" shows its windows on the X display, for xdotool.
  QProcess& start_program(const QString& platform = QStringLiteral("offscreen")) {
    auto& program = *started_.emplace_back(std::make_unique<QProcess>());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir_.path()));
    environment.insert("QT_QPA_PLATFORM", platform);
    environment.insert("QITONGFANG_SITE", QStringLiteral("http://127.0.0.1:%1").arg(nothing_listens_.port()));
    program.setProcessEnvironment(environment);
    program.setProgram(QStringLiteral(QITONGFANG_BINARY));
    program.setProcessChannelMode(QProcess::ForwardedOutputChannel);  // its error output is read
    program.start();
    EXPECT_TRUE(program.waitForStarted(10000));
    return program;
  }
  // Until the program's lock holds its process id and its socket is there.
  bool holds_the_lock(const QProcess& program) {
    return QTest::qWaitFor(
        [&] {
          QFile lock(lock_path());
          return lock.open(QIODevice::ReadOnly) && lock.readLine().trimmed().toLongLong() == program.processId() &&
                 QFile::exists(QString::fromStdString(dir_.file("qitongfang.socket")));
        },
        15000);
  }
  // Until the program has said text on its error output; all it said so far goes to errors.
  static bool says(QProcess& program, const QString& text, QString& errors) {
    return QTest::qWaitFor(
        [&] {
          errors += QString::fromLocal8Bit(program.readAllStandardError());
          return errors.contains(text);
        },
        15000);
  }
  QString lock_path() const { return QString::fromStdString(dir_.file("qitongfang.lock")); }

  TempDir dir_;
  ScopedUserFolders folders_{dir_.path()};
  ReservedPort nothing_listens_;  // the site: a program never waits for one to answer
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

// A program hangs on to the lock but cannot be reached: the second start says so in a
// message box on the screen and ends with a failure once the worker has read it.
TEST_F(TwoPrograms, ASecondStartThatCannotReachTheFirstSaysWhyAndFails) {
  QLockFile held(lock_path());
  ASSERT_TRUE(held.tryLock(0));

  QProcess& second = start_program(QStringLiteral("xcb"));
  QString box;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        box = xdotool({"search", "--onlyvisible", "--pid", QString::number(second.processId())});
        return !box.isEmpty() || second.state() == QProcess::NotRunning;
      },
      15000));
  ASSERT_FALSE(box.isEmpty()) << "no message box; the program ended with " << second.exitCode();
  EXPECT_EQ(xdotool({"getwindowname", box}), utf8("信息："));
  QString errors;
  EXPECT_TRUE(says(second, QStringLiteral("cannot connect to"), errors)) << errors.toStdString();
  EXPECT_EQ(second.state(), QProcess::Running) << "it ended before the worker read why";

  xdotool({"windowfocus", "--sync", box, "key", "Return"});
  ASSERT_TRUE(second.waitForFinished(15000)) << "the box did not close";
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 1);
}

TEST_F(TwoPrograms, AFirstStartThatCannotListenSaysSoAndRuns) {
  ASSERT_TRUE(QDir(QString::fromStdString(dir_.path())).mkdir(QStringLiteral("qitongfang.socket")));

  QProcess& first = start_program();
  QString errors;
  EXPECT_TRUE(says(first, QStringLiteral("cannot listen on"), errors)) << errors.toStdString();
  EXPECT_TRUE(holds_the_lock(first));
  EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(TwoPrograms, TheLockOfAProgramThatCrashedDoesNotBlock) {
  QProcess& crashed = start_program();
  ASSERT_TRUE(holds_the_lock(crashed));
  crashed.kill();  // no chance to remove its lock or its socket
  ASSERT_TRUE(crashed.waitForFinished(5000));
  ASSERT_TRUE(QFile::exists(lock_path()));

  QProcess& next = start_program();
  EXPECT_TRUE(holds_the_lock(next));
  EXPECT_EQ(next.state(), QProcess::Running);
}

}  // namespace
}  // namespace qtf
