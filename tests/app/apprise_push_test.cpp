// Pushes through the real apprise command to a recording service on 127.0.0.1: what
// arrives, and how a missing command, a failing target and a hanging one end. Then the
// rules that name an outcome, against a fake apprise per case: its exit code, its end by
// a signal, its time limit, and the phrases of its log.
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
#include "testing/utf8_text.h"
#include "widgets/shown_text.h"

namespace qtf {

// Failures show an outcome as the worker would read it.
void PrintTo(const PushOutcome& outcome, std::ostream* out) {
  *out << shown_text(push_outcome_text(outcome)).toStdString();
}

namespace {

using Kind = PushOutcome::Kind;
using namespace std::chrono_literals;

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
  EXPECT_EQ(taken.value("message").toString(), utf8("任务id：17\n任务价格：12.00\n悬赏金额：3.50\n买号：buyer-b\n"
                                                    "托管已停止。要继续抢单，请在程序中点击“开始托管”。"));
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
  PushRecorder rejecting(PushRecorder::Reply::kNotFound);
  ASSERT_TRUE(rejecting.start());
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
      {"a service answering 404", {text_of(rejecting.json_url())}, {{Kind::kRejected, 1, 404}}, 1},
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

// What apprise 1.2.0 logs (with -vvv, on its error output) when a push fails, as the
// real one printed it.
const std::string kRefusedLog =
    "echo \"2024-05-01 10:00:00,112 - WARNING - A Connection error occurred sending JSON notification to "
    "127.0.0.1.\" >&2\n"
    "echo \"2024-05-01 10:00:00,112 - DEBUG - Socket Exception: HTTPConnectionPool(host='127.0.0.1', port=1): "
    "Max retries exceeded with url: /push (Caused by NewConnectionError('<urllib3.connection.HTTPConnection "
    "object at 0x7ff18043a890>: Failed to establish a new connection: [Errno 111] Connection refused'))\" >&2\n";
const std::string kReadTimeoutLog =
    "echo \"2024-05-01 10:00:00,617 - DEBUG - Socket Exception: HTTPConnectionPool(host='127.0.0.1', "
    "port=46893): Read timed out. (read timeout=1.0)\" >&2\n";
const std::string kConnectTimeoutLog =
    "echo \"2024-05-01 10:00:00,617 - DEBUG - Socket Exception: HTTPSConnectionPool(host='10.255.255.1', "
    "port=443): Max retries exceeded with url: /push (Caused by ConnectTimeoutError(<urllib3.connection."
    "HTTPSConnection object at 0x7f0e1c2b3d90>, 'Connection to 10.255.255.1 timed out. (connect "
    "timeout=4.0)'))\" >&2\n";
const std::string kNoServerLog =
    "echo '2024-05-01 10:00:00,098 - ERROR - You must specify at least one server URL or populated "
    "configuration file.' >&2\n";
const std::string kUnsupportedLog = "echo '2024-05-01 10:00:00,097 - ERROR - Unsupported URL: nosuchscheme://x' >&2\n";
const std::string kUnparseableLog = "echo '2024-05-01 10:00:00,637 - ERROR - Unparseable JSON URL json://' >&2\n";
const std::string kNotFoundLog =
    "echo '2026-12-18 00:34:29,717 - WARNING - Failed to send JSON POST notification: Page not found., "
    "error=404.' >&2\n";
const std::string kTracebackLog =
    "echo 'Traceback (most recent call last):' >&2\necho 'ValueError: Invalid IPv6 URL' >&2\n";

TEST(PushOutcomeRules, NameTheCauseFromTheExitAndTheLog) {
  struct Case {
    const char* name;
    std::string commands;  // the fake apprise's
    PushOutcome expected;
    std::chrono::milliseconds time_limit = 20s;
  } cases[] = {
      {"sent", "exit 0", {Kind::kSent}},
      {"sent, whatever the log says", kRefusedLog + "exit 0", {Kind::kSent}},
      {"refused connection", kRefusedLog + "exit 1", {Kind::kRefused, 1}},
      {"read time-out", kReadTimeoutLog + "exit 1", {Kind::kServiceTimedOut, 1}},
      {"connect time-out", kConnectTimeoutLog + "exit 1", {Kind::kServiceTimedOut, 1}},
      {"unsupported URL", kUnsupportedLog + kNoServerLog + "exit 1", {Kind::kUnknownUrl, 1}},
      {"unparseable URL", kUnparseableLog + kNoServerLog + "exit 1", {Kind::kUnknownUrl, 1}},
      {"no URL taken at all", kNoServerLog + "exit 2", {Kind::kUnknownUrl, 2}},
      {"a Python error", kTracebackLog + "exit 1", {Kind::kFailed, 1}},
      {"an HTTP error of the service", kNotFoundLog + "exit 1", {Kind::kRejected, 1, 404}},
      {"another exit code, nothing logged", "exit 3", {Kind::kFailed, 3}},
      {"the log on its standard output", "echo 'Errno 111] Connection refused'\nexit 1", {Kind::kRefused, 1}},
      {"crashed", "kill -SEGV $$", {Kind::kFailed, -1}},
      {"killed", kRefusedLog + "kill -KILL $$", {Kind::kFailed, -1}},
      {"past the time limit", "exec sleep 60", {Kind::kTimedOut}, 300ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeApprise apprise(c.commands);
    ApprisePush push(QString::fromLatin1(kAppriseCommand), c.time_limit);
    Outcomes outcomes(push);
    push.send(kTaken, {"json://127.0.0.1/push"});
    ASSERT_TRUE(outcomes.wait_for(1));
    EXPECT_EQ(outcomes.seen[0], PushOutcomes{c.expected});
  }
}

// What apprise is handed: the notice as options, the URL in its environment only, and
// nothing on its standard input, where it would look for a body.
TEST(PushOutcomeRules, AppriseGetsTheNoticeAsOptionsAndTheUrlInItsEnvironment) {
  FakeApprise apprise("for argument in \"$@\"; do printf '%s|' \"$argument\"; done > \"$(dirname \"$0\")/arguments\"\n"
                      "printf '%s' \"$APPRISE_URLS\" > \"$(dirname \"$0\")/urls\"\n"
                      "cat > \"$(dirname \"$0\")/input\"");
  ApprisePush push;
  Outcomes outcomes(push);
  push.send(kTaken, {"json://127.0.0.1/push?token=secret"});
  ASSERT_TRUE(outcomes.wait_for(1));
  EXPECT_EQ(outcomes.seen[0], PushOutcomes{{Kind::kSent}});
  EXPECT_EQ(apprise.read("arguments"),
            "-vvv|-t|成功抢到任务|-b|任务id：17\n任务价格：12.00\n悬赏金额：3.50\n买号：buyer-b\n"
            "托管已停止。要继续抢单，请在程序中点击“开始托管”。|");
  EXPECT_EQ(apprise.read("urls"), "json://127.0.0.1/push?token=secret");
  EXPECT_EQ(apprise.read("input"), "");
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
      {{Kind::kRejected, 1, 503}, "推送未发送：推送服务拒绝了请求（503）"},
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
