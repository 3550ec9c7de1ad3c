// The program's channels to the worker, as the window hands them a notice: the desktop
// notice on a private session bus (ctest runs this under dbus-run-session) to a fake
// notification service, and a push per URL through a fake apprise, to the URLs set when
// the notice goes out.
#include "app/notices/worker_notices.h"

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fake_notification_service.h"
#include "push_fakes.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "testing/temp_dir.h"

namespace qtf {
namespace {

std::vector<std::string> sorted_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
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

}  // namespace
}  // namespace qtf
