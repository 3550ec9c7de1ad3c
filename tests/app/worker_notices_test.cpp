// The program's channels to the worker, as the window hands them a notice: the desktop
// notice on a private session bus (ctest runs this under dbus-run-session) to a fake
// notification service, with and without actions, and a push per URL through a fake
// apprise, to the URLs set when the notice goes out.
#include "app/notices/worker_notices.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/notices/desktop_notice.h"
#include "app/window/widget_task_window.h"
#include "fake_notification_service.h"
#include "push_fakes.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "tasks/reminders/take_reminder.h"
#include "testing/temp_dir.h"
#include "testing/utf8_text.h"

namespace qtf {
namespace {

std::vector<std::string> sorted_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// A round trip to the service on the program's connection: once it is back, so are the
// answers to every notice sent before it.
bool answers_so_far_received() {
  const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
      "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
      "GetServerInformation"));
  return QTest::qWaitFor([&] { return call.isFinished(); }, 5000);
}

// The URLs set a moment ago, held in memory: what the file says meanwhile changes nothing.
TEST(WorkerNotices, ANoticeGoesToTheDesktopAndToEachPushUrlOfTheMoment) {
  FakeNotificationService desktop;
  ASSERT_TRUE(desktop.start());
  FakeApprise apprise("printf '%s\\n' \"$APPRISE_URLS\" >> \"$(dirname \"$0\")/urls\"");
  TempDir dir;
  Settings settings({.settings = settings_file_path(dir.path())});
  ApprisePush push;
  int pushes_ended = 0;
  QObject::connect(&push, &ApprisePush::finished, &push, [&] { ++pushes_ended; });
  const NoticeSenders notices = worker_notice_senders(push, settings);

  settings.set_push_urls({"json://127.0.0.1/a", "json://127.0.0.1/b"});
  settings.flush();
  dir.write("pz.ini", "[tuisong]\r\nurl=json://127.0.0.1/from-the-file\r\n");
  notices.send(notice_text(HostingNotice{HostingNoticeKind::kSessionLost}), NoticeUrgency::kCritical);
  settings.set_push_urls({"json://127.0.0.1/c"});
  settings.flush();
  std::filesystem::remove(dir.file("pz.ini"));
  notices.send(notice_text(TakenTask{"17", "12.00", "3.50", "buyer-b"}), NoticeUrgency::kNormal);

  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.calls.size() == 2 && pushes_ended == 2; }, 20000));
  EXPECT_EQ(desktop.calls[0].summary, QString::fromUtf8("栖桐坊登录已失效"));
  EXPECT_EQ(desktop.calls[0].hints.value("urgency").toInt(), 2);
  EXPECT_EQ(desktop.calls[1].summary, QString::fromUtf8("成功抢到任务"));
  EXPECT_EQ(desktop.calls[1].hints.value("urgency").toInt(), 1);
  EXPECT_EQ(sorted_lines(apprise.read("urls")),
            (std::vector<std::string>{"json://127.0.0.1/a", "json://127.0.0.1/b", "json://127.0.0.1/c"}));
}

// A take that rings, its repeats and a notice between them, on a service that shows
// actions and on one that does not: 知道了 is offered only where it can be clicked, the
// service is asked once what it can do, and each repeat takes the place of the take's
// last notice while a new take gets a notice of its own.
TEST(DesktopNotices, ATakeIsPlacedAsTheServiceCanShowIt) {
  const TakenTask task{"17", "12.00", "3.50", "buyer-b"};
  NoticeText first = notice_text(task);
  first.acknowledgeable = true;
  struct Case {
    const char* name;
    QStringList capabilities;
    QStringList take_actions;
  } cases[] = {
      {"with actions", kCapabilitiesWithActions, {QStringLiteral("acknowledge"), utf8("知道了")}},
      {"without actions", kCapabilitiesWithoutActions, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeNotificationService desktop(c.capabilities);
    ASSERT_TRUE(desktop.start());
    NoticeActions actions;
    QSignalSpy acknowledged(&actions, &NoticeActions::acknowledged);
    DesktopNoticeSender sender(&actions);

    sender.send(first, NoticeUrgency::kCritical);
    sender.send(notice_text(HostingNotice{HostingNoticeKind::kStallOver}), NoticeUrgency::kNormal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.calls.size() == 2; }, 5000));
    ASSERT_TRUE(answers_so_far_received());
    sender.send(repeated_take_notice(task, 1), NoticeUrgency::kCritical);
    sender.send(repeated_take_notice(task, 2), NoticeUrgency::kCritical);
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.calls.size() == 4; }, 5000));
    ASSERT_TRUE(answers_so_far_received());
    sender.send(first, NoticeUrgency::kCritical);  // the next take
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.calls.size() == 5; }, 5000));

    EXPECT_EQ(desktop.capabilities_asked, 1) << "asked once, before the first notice";
    EXPECT_EQ(actions.capabilities(), c.capabilities);
    const uint take = desktop.ids[0];
    EXPECT_EQ(desktop.calls[0].actions, c.take_actions);
    EXPECT_EQ(desktop.calls[0].replaces_id, 0u);
    EXPECT_TRUE(desktop.calls[1].actions.isEmpty());
    EXPECT_EQ(desktop.calls[1].replaces_id, 0u);
    for (int repeat : {2, 3}) {
      EXPECT_EQ(desktop.calls[repeat].actions, c.take_actions);
      EXPECT_EQ(desktop.calls[repeat].replaces_id, take) << "repeat " << repeat - 1;
      EXPECT_EQ(desktop.ids[repeat], take);
    }
    EXPECT_EQ(desktop.calls[4].replaces_id, 0u) << "a new take stacks";
    EXPECT_NE(desktop.ids[4], take);

    desktop.invoke_action(desktop.ids[1], QStringLiteral("acknowledge"));  // not a take's
    desktop.invoke_action(take, QStringLiteral("acknowledge"));
    ASSERT_TRUE(answers_so_far_received());  // the service answers after it signalled
    EXPECT_EQ(acknowledged.count(), c.take_actions.isEmpty() ? 0 : 1);
  }
}

// A take and a stall are the loudest of what the window tells: critical, with the sound
// of a warning; news that hosting goes on again is not.
TEST(DesktopNotices, ATakeAndAStallGoOutCriticalWithTheWarningSound) {
  FakeNotificationService desktop;
  ASSERT_TRUE(desktop.start());
  TempDir dir;
  Settings settings({.settings = settings_file_path(dir.path())});
  MainWindow window;
  NoticeActions actions;
  NoticeSenders notices;
  notices.add(std::make_unique<DesktopNoticeSender>(&actions));
  WidgetTaskWindow tasks(window, system_clocks(), settings, {}, std::move(notices));

  struct Case {
    const char* name;
    void (*tell)(WidgetTaskWindow&);
    int urgency;
    const char* sound;
  } cases[] = {
      {"a take", [](WidgetTaskWindow& t) { t.report_task_taken({"17", "12.00", "3.50", "buyer-b"}); }, 2,
       "dialog-warning"},
      {"a stall", [](WidgetTaskWindow& t) { t.report_hosting_notice({.kind = HostingNoticeKind::kStalled}); }, 2,
       "dialog-warning"},
      {"the stall over",
       [](WidgetTaskWindow& t) { t.report_hosting_notice({.kind = HostingNoticeKind::kStallOver}); }, 1,
       "message-new-instant"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    desktop.calls.clear();
    c.tell(tasks);
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.calls.size() == 1; }, 5000));
    EXPECT_EQ(desktop.calls[0].hints.value("urgency").toInt(), c.urgency);
    EXPECT_EQ(desktop.calls[0].hints.value("sound-name").toString(), c.sound);
  }
}

}  // namespace
}  // namespace qtf
