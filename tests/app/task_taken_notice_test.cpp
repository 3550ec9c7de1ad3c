// A task taken while hosting, end to end: the real window hosting against the
// simulator, the notice on a private session bus (ctest runs this under
// dbus-run-session) and the record file. The case without a notification service
// also runs with no bus at all. Last, the Notify call built for any notice text.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/notices/desktop_notice.h"
#include "app/shell/program.h"
#include "fake_notification_service.h"
#include "hosting_setup.h"
#include "site_simulator.h"
#include "tasks/reminders/notice_text.h"
#include "testing/temp_dir.h"
#include "testing/utf8_text.h"
#include "window_test_guard.h"

namespace qtf {
namespace {

namespace fs = std::filesystem;

class TaskTakenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(site_.start());
    sim::Scenario scenario = site_.scenario();
    scenario.tasks = {{"16", "30.00", "9.00"}, {"17", "12.00", "3.50"}, {"18", "13.00", "4.00"}};
    site_.set_scenario(scenario);
  }

  // One run of the program: logged in, hosting started, until the timer stops. The
  // program lives on until the next run.
  void host_until_taken() {
    program_.reset();
    program_ = std::make_unique<Program>(dir_.path(), site_.site_address(), record_path());
    Program& program = *program_;
    program.start();
    ASSERT_TRUE(host_until_stopped(program));
    const QTableWidgetItem* status = program.window().task_list->item(1, kStatusColumn);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), utf8("成功抢到任务-----buyer-b"));
  }

  std::string record_path() const { return dir_.file("state/qitongfang/taken.log"); }
  std::string record() const { return dir_.read("state/qitongfang/taken.log"); }

  // A round trip to the service over the program's bus connection: once it is back, every
  // notice the program sent before it has been received.
  static bool notices_so_far_received() {
    const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
        "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
        "GetServerInformation"));
    return QTest::qWaitFor([&] { return call.isFinished(); }, 5000);
  }

  WindowTestGuard guard_;
  sim::SiteSimulator site_;
  TempDir dir_;
  std::unique_ptr<Program> program_;
};

const char* const kRecordTail = "\t17\t12.00\t3.50\tbuyer-b\n";

TEST_F(TaskTakenTest, HostingSendsOneNoticeAndRecordsEveryRun) {
  FakeNotificationService service;
  ASSERT_TRUE(service.start());

  ASSERT_NO_FATAL_FAILURE(host_until_taken());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !service.calls.isEmpty(); }, 5000)) << "no notice arrived";
  ASSERT_TRUE(notices_so_far_received());
  ASSERT_EQ(service.calls.size(), 1);
  const FakeNotificationService::Call& call = service.calls[0];
  EXPECT_EQ(call.app_name, utf8("栖桐坊抢单程序"));
  EXPECT_EQ(call.replaces_id, 0u);
  EXPECT_EQ(call.app_icon, "qitongfang");
  EXPECT_EQ(call.summary, utf8("成功抢到任务"));
  EXPECT_EQ(call.body, utf8("任务id：17\n任务价格：12.00\n悬赏金额：3.50\n买号：buyer-b\n"
                            "托管已停止。要继续抢单，请在程序中点击“开始托管”。"));
  // It rings until seen (every 5 minutes unless set), so it offers the acknowledgement.
  EXPECT_EQ(call.actions, (QStringList{QStringLiteral("acknowledge"), utf8("知道了")}));
  EXPECT_EQ(call.expire_timeout, -1);
  EXPECT_EQ(call.hints.value("sound-name").toString(), "dialog-warning");
  EXPECT_EQ(call.hints.value("desktop-entry").toString(), "org.example.qitongfang");
  EXPECT_EQ(call.hints.value("urgency").toInt(), 2);

  int width = 0, height = 0, row_bytes = 0, bits_per_sample = 0, channels = 0;
  bool has_alpha = false;
  QByteArray pixels;
  const QDBusArgument image = call.hints.value("image-data").value<QDBusArgument>();
  image.beginStructure();
  image >> width >> height >> row_bytes >> has_alpha >> bits_per_sample >> channels >> pixels;
  image.endStructure();
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 64);
  EXPECT_TRUE(has_alpha);
  EXPECT_EQ(bits_per_sample, 8);
  EXPECT_EQ(channels, 4);
  EXPECT_EQ(pixels.size(), row_bytes * height);

  const std::string first = record();
  ASSERT_TRUE(first.ends_with(kRecordTail)) << first;
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1);

  ASSERT_NO_FATAL_FAILURE(host_until_taken());
  const std::string both = record();
  EXPECT_TRUE(both.starts_with(first)) << both;
  EXPECT_TRUE(both.ends_with(kRecordTail)) << both;
  EXPECT_EQ(std::count(both.begin(), both.end(), '\n'), 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return service.calls.size() == 2; }, 5000));
}

// Also run with no session bus at all.
TEST_F(TaskTakenTest, WithoutANotificationServiceHostingStillTakesTheTask) {
  ASSERT_NO_FATAL_FAILURE(host_until_taken());
  EXPECT_TRUE(record().ends_with(kRecordTail)) << record();
}

TEST(DesktopNotice, TitleLinesAndUrgencyOfAnyNotice) {
  struct Case {
    const char* name;
    NoticeText notice;
    NoticeUrgency urgency;
    const char* summary;
    const char* body;
    const char* sound;
  } cases[] = {
      {"markup characters stay text", notice_text(TakenTask{"7", "1.5", "2", "<b>A&B</b>"}), NoticeUrgency::kNormal,
       "成功抢到任务",
       "任务id：7\n任务价格：1.5\n悬赏金额：2\n买号：&lt;b&gt;A&amp;B&lt;/b&gt;\n"
       "托管已停止。要继续抢单，请在程序中点击“开始托管”。",
       "message-new-instant"},
      {"critical", notice_text(HostingNotice{HostingNoticeKind::kSessionLost}), NoticeUrgency::kCritical,
       "栖桐坊登录已失效", "托管中的栖桐坊登录已失效，抢不到任务，请重新登录。", "dialog-warning"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QDBusMessage notice = desktop_notice(c.notice, c.urgency);
    EXPECT_EQ(notice.member(), "Notify");
    ASSERT_EQ(notice.arguments().size(), 8);
    EXPECT_EQ(notice.arguments()[3].toString(), utf8(c.summary));
    EXPECT_EQ(notice.arguments()[4].toString(), utf8(c.body));
    const QVariantMap hints = notice.arguments()[6].toMap();
    EXPECT_EQ(hints.value("urgency").toInt(), static_cast<int>(c.urgency));
    EXPECT_EQ(hints.value("sound-name").toString(), c.sound);
  }
}

}  // namespace
}  // namespace qtf
