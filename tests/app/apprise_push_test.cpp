// Pushes through the real apprise command to a recording service on 127.0.0.1: what
// arrives, and how a missing command, a failing target and a hanging one end.
#include "app/notices/apprise_push.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <fstream>
#include <iterator>
#include <memory>

#include "push_fakes.h"
#include "testing/reserved_port.h"
#include "widgets/shown_text.h"

namespace qtf {

// Failures show an outcome as the worker would read it.
void PrintTo(const PushOutcome& outcome, std::ostream* out) {
  *out << shown_text(push_outcome_text(outcome)).toStdString();
}

namespace {

using Kind = PushOutcome::Kind;
using namespace std::chrono_literals;

QString utf8(const char* text) { return QString::fromUtf8(text); }

// apprise starts in about half a second on an idle machine; a busy one takes longer.
constexpr int kPushWaitMs = 20000;

const NoticeText kTaken = notice_text(TakenTask{"17", "12.00", "3.50", "buyer-b"});

// Collects the outcomes of the sends of one ApprisePush.
class Outcomes {
 public:
  explicit Outcomes(ApprisePush& push) {
    QObject::connect(&push, &ApprisePush::finished, &push,
                     [this](const PushOutcomes& outcomes) { seen.push_back(outcomes); });
  }
  bool wait_for(std::size_t count) {
    return QTest::qWaitFor([&] { return seen.size() >= count; }, kPushWaitMs);
  }
  std::vector<PushOutcomes> seen;
};

QJsonObject json(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ApprisePush, OverlappingPushesReachTheServiceWithTitleAndBody) {
  PushRecorder service;
  ASSERT_TRUE(service.start());
  ApprisePush push;
  Outcomes outcomes(push);
  const TextArray urls = {text_of(service.json_url())};
  push.send(kTaken, urls);
  push.send(notice_text(HostingNotice{HostingNoticeKind::kServiceBack}), urls);
  ASSERT_TRUE(outcomes.wait_for(2));
  EXPECT_EQ(outcomes.seen, (std::vector<PushOutcomes>{{{Kind::kSent}}, {{Kind::kSent}}}));
  ASSERT_EQ(service.bodies.size(), 2);

  // apprise 1.2.0 posts {"version", "title", "message", "attachments", "type"}.
  QJsonObject taken = json(service.bodies[0]), back = json(service.bodies[1]);
  if (taken.value("title") != utf8("成功抢到任务")) std::swap(taken, back);
  EXPECT_EQ(taken.value("title").toString(), utf8("成功抢到任务"));
  EXPECT_EQ(taken.value("message").toString(), utf8("任务id：17\n任务价格：12.00\n悬赏金额：3.50\n买号：buyer-b"));
  EXPECT_EQ(back.value("title").toString(), utf8("栖桐坊恢复访问"));
  EXPECT_EQ(back.value("message").toString(), utf8("任务大厅恢复响应，托管继续。"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return push.findChildren<QProcess*>().isEmpty(); }, 5000)) << "a process left";
}

TEST(ApprisePush, WithoutUrlsNothingRuns) {
  ApprisePush push(QStringLiteral("/nonexistent/apprise"), kPushTimeLimit);
  Outcomes outcomes(push);
  push.send(kTaken, {});
  EXPECT_TRUE(outcomes.seen.empty()) << "reported before send() returned";
  EXPECT_TRUE(push.findChildren<QProcess*>().isEmpty());
  ASSERT_TRUE(outcomes.wait_for(1));
  EXPECT_EQ(outcomes.seen[0], PushOutcomes{{Kind::kNotConfigured}});
}

TEST(ApprisePush, MissingAppriseIsReported) {
  PathWithoutApprise no_apprise_on_path;
  const QString commands[] = {QStringLiteral("/nonexistent/apprise"), QStringLiteral("apprise")};
  for (const QString& command : commands) {
    SCOPED_TRACE(command.toStdString());
    ApprisePush push(command, kPushTimeLimit);
    Outcomes outcomes(push);
    push.send(kTaken, {"json://127.0.0.1:9/push"});
    ASSERT_TRUE(outcomes.wait_for(1));
    EXPECT_EQ(outcomes.seen[0], PushOutcomes{{Kind::kAppriseMissing}});
  }
}

// Each URL gets its own outcome, named by its cause; a URL too long never reaches apprise.
TEST(ApprisePush, EachUrlsFailureIsNamedByItsCause) {
  PushRecorder service;
  ASSERT_TRUE(service.start());
  PushRecorder silent(PushRecorder::Reply::kNever);
  ASSERT_TRUE(silent.start());
  const Text sent_url = text_of(service.json_url());
  const ReservedPort nothing_listens;
  const Text closed_url = "json://127.0.0.1:" + std::to_string(nothing_listens.port()) + "/push";
  struct Case {
    const char* name;
    TextArray urls;
    PushOutcomes expected;
    int pushes;  // what the recording service has received after it
  } cases[] = {
      {"refused port", {closed_url}, {{Kind::kRefused, 1}}, 0},
      {"unknown scheme", {"nosuchscheme://127.0.0.1/push"}, {{Kind::kUnknownUrl, 1}}, 0},
      // On a command line it would be read as an option, print the version and succeed.
      {"URL that looks like an option", {"--version"}, {{Kind::kUnknownUrl, 1}}, 0},
      {"service that never answers", {text_of(silent.json_url()) + "?rto=1"}, {{Kind::kServiceTimedOut, 1}}, 0},
      {"too long", {"json://127.0.0.1:9/" + Text(200'000, 'a')}, {{Kind::kUrlTooLong}}, 0},
      {"one outcome per URL, in order", {closed_url, sent_url}, {{Kind::kRefused, 1}, {Kind::kSent}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ApprisePush push;
    Outcomes outcomes(push);
    push.send(kTaken, c.urls);
    ASSERT_TRUE(outcomes.wait_for(1));
    EXPECT_EQ(outcomes.seen[0], c.expected);
    EXPECT_EQ(service.bodies.size(), c.pushes);
  }
}

class HangingTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(service_.start());
    // apprise's own read limit (4 s by default) would otherwise end it first.
    url_ = text_of(service_.json_url()) + "?rto=60";
  }
  // Waits until apprise has sent its request and waits for the answer.
  bool request_arrived() {
    return QTest::qWaitFor([&] { return service_.bodies.size() == 1; }, kPushWaitMs);
  }
  // The kernel closes a killed process's connection.
  bool connection_closed() {
    return QTest::qWaitFor([&] { return service_.open_connections() == 0; }, 5000);
  }

  PushRecorder service_{PushRecorder::Reply::kNever};
  Text url_;
};

TEST_F(HangingTarget, IsKilledAtTheTimeLimit) {
  ApprisePush push(QString::fromLatin1(kAppriseCommand), 5s);
  Outcomes outcomes(push);
  push.send(kTaken, {url_});
  ASSERT_TRUE(request_arrived());
  ASSERT_TRUE(outcomes.wait_for(1));
  EXPECT_EQ(outcomes.seen[0], PushOutcomes{{Kind::kTimedOut}});
  EXPECT_TRUE(connection_closed());
}

// The URLs carry secrets: apprise gets them in its environment, which only the same user
// can read, and never on its command line, which every user can.
TEST_F(HangingTarget, TheUrlIsInAppriseEnvironmentNotItsCommandLine) {
  ApprisePush push;
  push.send(kTaken, {url_});
  ASSERT_TRUE(request_arrived());
  const QList<QProcess*> processes = push.findChildren<QProcess*>();
  ASSERT_EQ(processes.size(), 1);
  const std::string proc = "/proc/" + std::to_string(processes[0]->processId());
  const std::string command_line = read_file(proc + "/cmdline");
  EXPECT_NE(command_line.find("apprise"), std::string::npos) << "not apprise's process";
  EXPECT_EQ(command_line.find("127.0.0.1"), std::string::npos) << command_line;
  EXPECT_NE(read_file(proc + "/environ").find("APPRISE_URLS=" + url_ + '\0'), std::string::npos);
}

TEST_F(HangingTarget, DestroyingThePushKillsItWithoutAnOutcome) {
  auto push = std::make_unique<ApprisePush>();
  Outcomes outcomes(*push);
  push->send(kTaken, {url_});
  ASSERT_TRUE(request_arrived());
  push.reset();
  EXPECT_TRUE(connection_closed());
  EXPECT_TRUE(outcomes.seen.empty());
}

TEST(PushOutcomeText, SaysWhetherThePushWasSent) {
  struct Case {
    PushOutcome outcome;
    const char* text;
  } cases[] = {
      {{Kind::kSent}, "推送已发送"},
      {{Kind::kNotConfigured}, "推送未发送：未设置推送地址"},
      {{Kind::kAppriseMissing}, "推送未发送：未安装 apprise"},
      {{Kind::kUrlTooLong}, "推送未发送：推送地址过长（超过 4096 字节）"},
      {{Kind::kUnknownUrl, 1}, "推送未发送：apprise 不认识的推送地址"},
      {{Kind::kRefused, 1}, "推送未发送：推送服务拒绝连接"},
      {{Kind::kServiceTimedOut, 1}, "推送未发送：推送服务超时"},
      {{Kind::kFailed, 1}, "推送未发送：apprise 退出码 1"},
      {{Kind::kFailed, -1}, "推送未发送：apprise 异常结束"},
      {{Kind::kTimedOut}, "推送未发送：apprise 超时"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shown_text(push_outcome_text(c.outcome)), utf8(c.text));
  }
  EXPECT_EQ(shown_text(push_outcomes_text({{Kind::kSent}, {Kind::kRefused, 1}}, "\n")),
            utf8("地址 1：推送已发送\n地址 2：推送未发送：推送服务拒绝连接"));
}

}  // namespace
}  // namespace qtf
