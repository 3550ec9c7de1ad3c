#include "app/notices/apprise_push.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <string>

#include "settings/push_settings.h"
#include "widgets/shown_text.h"

namespace qtf {
namespace {

constexpr std::string_view kSent = "\xCD\xC6\xCB\xCD\xD2\xD1\xB7\xA2\xCB\xCD";  // 推送已发送
constexpr std::string_view kNotSent = "\xCD\xC6\xCB\xCD\xCE\xB4\xB7\xA2\xCB\xCD\xA3\xBA";  // 推送未发送：
// The space also ends the last hex escape, which would otherwise take the "a" as one more digit.
constexpr std::string_view kNotInstalled = "\xCE\xB4\xB0\xB2\xD7\xB0 apprise";  // 未安装 apprise
constexpr std::string_view kUnknownUrl =  // apprise 不认识的推送地址
    "apprise \xB2\xBB\xC8\xCF\xCA\xB6\xB5\xC4\xCD\xC6\xCB\xCD\xB5\xD8\xD6\xB7";
constexpr std::string_view kRefused = "\xCD\xC6\xCB\xCD\xB7\xFE\xCE\xF1\xBE\xDC\xBE\xF8\xC1\xAC\xBD\xD3";  // 推送服务拒绝连接
constexpr std::string_view kServiceTimedOut = "\xCD\xC6\xCB\xCD\xB7\xFE\xCE\xF1\xB3\xAC\xCA\xB1";  // 推送服务超时
constexpr std::string_view kExitCode = "apprise \xCD\xCB\xB3\xF6\xC2\xEB ";  // apprise 退出码
constexpr std::string_view kEndedBySignal = "apprise \xD2\xEC\xB3\xA3\xBD\xE1\xCA\xF8";  // apprise 异常结束
constexpr std::string_view kTimedOut = "apprise \xB3\xAC\xCA\xB1";  // apprise 超时
constexpr std::string_view kRejected =  // 推送服务拒绝了请求（
    "\xCD\xC6\xCB\xCD\xB7\xFE\xCE\xF1\xBE\xDC\xBE\xF8\xC1\xCB\xC7\xEB\xC7\xF3\xA3\xA8";
constexpr std::string_view kRejectedEnd = "\xA3\xA9";  // ）
constexpr std::string_view kUrlNumber = "\xB5\xD8\xD6\xB7 ";  // 地址
constexpr std::string_view kColon = "\xA3\xBA";              // ：

// apprise's own log says why a push failed; it is read for that alone and never shown,
// as it quotes the URL.
PushOutcome failure_of(int exit_code, const QByteArray& log) {
  // The first match wins, so the order of these tests decides when a log holds several of the
  // phrases.
  if (log.contains("Unparseable") || log.contains("must specify at least one server URL")) {
    return {PushOutcome::Kind::kUnknownUrl, exit_code};
  }
  if (log.contains("Connection refused")) return {PushOutcome::Kind::kRefused, exit_code};
  // A service that answered with an HTTP error: "Failed to send JSON POST notification: Page
  // not found., error=404."
  static const QRegularExpression http_error(QStringLiteral("error=(\\d{3})\\b"));
  // Latin-1 maps each byte to one character, so a log in any encoding can be searched.
  // "error=404." gives 404; four digits in a row do not match.
  if (const QRegularExpressionMatch match = http_error.match(QString::fromLatin1(log)); match.hasMatch()) {
    return {PushOutcome::Kind::kRejected, exit_code, match.captured(1).toInt()};
  }
  // Tested after the HTTP status, so a log with both counts as rejected.
  if (log.contains("timed out")) return {PushOutcome::Kind::kServiceTimedOut, exit_code};
  return {PushOutcome::Kind::kFailed, exit_code};
}

// Title and body as options; the URL goes in the environment. -vvv makes apprise log the
// reason of a failure.
QStringList apprise_arguments(const NoticeText& notice) {
  QStringList body;
  for (const Text& line : notice.lines) body.append(shown_text(line));
  // QProcess starts the program without a shell, so title and body need no quoting, and the lines
  // "A" and "B" travel as one argument with a line break between them.
  return {QStringLiteral("-vvv"), QStringLiteral("-t"), shown_text(notice.title), QStringLiteral("-b"),
          body.join(QLatin1Char('\n'))};
}

}  // namespace

Text push_outcome_text(const PushOutcome& outcome) {
  const Text not_sent(kNotSent);
  switch (outcome.kind) {
    case PushOutcome::Kind::kSent: return Text(kSent);
    case PushOutcome::Kind::kNotConfigured: return not_sent + Text(kNoPushUrlText);
    case PushOutcome::Kind::kAppriseMissing: return not_sent + Text(kNotInstalled);
    case PushOutcome::Kind::kUrlTooLong: return not_sent + push_url_too_long_text();
    case PushOutcome::Kind::kUnknownUrl: return not_sent + Text(kUnknownUrl);
    case PushOutcome::Kind::kRefused: return not_sent + Text(kRefused);
    case PushOutcome::Kind::kServiceTimedOut: return not_sent + Text(kServiceTimedOut);
    case PushOutcome::Kind::kFailed:
      // Negative only for a process that ended abnormally, which has no exit code worth showing.
      if (outcome.exit_code < 0) return not_sent + Text(kEndedBySignal);
      return not_sent + Text(kExitCode) + std::to_string(outcome.exit_code);
    case PushOutcome::Kind::kRejected:
      return not_sent + Text(kRejected) + std::to_string(outcome.http_status) + Text(kRejectedEnd);
    // Leaves the switch for the return below, which also gives the function a result for a value
    // outside the enum.
    case PushOutcome::Kind::kTimedOut: break;
  }
  return not_sent + Text(kTimedOut);
}

// Two outcomes, sent and timed out, joined by "；" give "地址 1：推送已发送；地址 2：推送未发送：apprise 超时". A
// single outcome gets no number, and an empty array gives an empty text.
Text push_outcomes_text(const PushOutcomes& outcomes, std::string_view separator) {
  if (outcomes.size() == 1) return push_outcome_text(outcomes.front());
  Text text;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    if (i > 0) text += separator;
    text += kUrlNumber;
    text += std::to_string(i + 1);
    text += kColon;
    text += push_outcome_text(outcomes[i]);
  }
  return text;
}

QString find_apprise(const QString& command) {
  // Gives an empty string when PATH has no such program, as the path branch does for a directory
  // or a file that can't be executed.
  if (!command.contains(QLatin1Char('/'))) return QStandardPaths::findExecutable(command);
  const QFileInfo file(command);
  return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

// The outcomes of one send(), filled in as its processes end.
struct ApprisePush::Batch {
  PushOutcomes outcomes;
  // Processes counted in and not yet ended; the one that brings it to zero reports.
  std::size_t running = 0;
};

ApprisePush::ApprisePush(QObject* parent)
    : ApprisePush(QString::fromLatin1(kAppriseCommand), kPushTimeLimit, parent) {}

ApprisePush::ApprisePush(QString command, std::chrono::milliseconds time_limit, QObject* parent)
    : QObject(parent), command_(std::move(command)), time_limit_(time_limit) {}

ApprisePush::~ApprisePush() {
  // A killed process is reaped by the event loop later; it outlives this object until
  // then and deletes itself. Its signals no longer reach this object.
  for (QProcess* process : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
    // Taken out of the parent's children, which QObject's destructor deletes; deleting a running
    // QProcess would kill it and block until it ended.
    process->setParent(nullptr);
    if (process->state() == QProcess::NotRunning) {
      process->deleteLater();
      continue;
    }
    // The process is its own context here, so this connection survives the destruction of
    // ApprisePush.
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // A process that fails to start emits no finished(), so this is its only way to be deleted. A
    // second deleteLater does no harm.
    connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
    process->kill();
  }
}

void ApprisePush::send(const NoticeText& notice, const TextArray& urls) {
  if (urls.empty()) return report_later({{PushOutcome::Kind::kNotConfigured}});
  // Looked up once ahead of the loop, so a missing program gives one outcome and not one per URL.
  if (find_apprise(command_).isEmpty()) return report_later({{PushOutcome::Kind::kAppriseMissing}});

  auto batch = std::make_shared<Batch>();
  // Filled in advance with the outcome of a URL that is skipped. With three URLs and the second
  // too long, processes overwrite entries 0 and 2, and entry 1 stays as it is.
  batch->outcomes.assign(urls.size(), {PushOutcome::Kind::kUrlTooLong});
  for (std::size_t i = 0; i < urls.size(); ++i) {
    if (urls[i].size() <= kLongestPushUrl) start_process(notice, urls[i], batch, i);
  }
  // When every URL is too long there is no process whose end could report.
  if (batch->running == 0) report_later(batch->outcomes);
}

void ApprisePush::hand_off(const NoticeText& notice, const TextArray& urls) const {
  if (find_apprise(command_).isEmpty()) return;
  const QString timeout = QStandardPaths::findExecutable(QStringLiteral("timeout"));
  for (const Text& url : urls) {
    if (url.size() > kLongestPushUrl) continue;
    QProcess process;
    prepare(process, notice, url);
    if (!timeout.isEmpty()) {
      process.setArguments(QStringList{QString::number(std::chrono::ceil<std::chrono::seconds>(time_limit_).count()),
                                       process.program()} +
                           process.arguments());
      process.setProgram(timeout);
    }
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.startDetached();
  }
}

void ApprisePush::prepare(QProcess& process, const NoticeText& notice, const Text& url) const {
  process.setProgram(find_apprise(command_));
  process.setArguments(apprise_arguments(notice));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("APPRISE_URLS"), shown_text(url));
  process.setProcessEnvironment(environment);
  process.setStandardInputFile(QProcess::nullDevice());
}

void ApprisePush::start_process(const NoticeText& notice, const Text& url, std::shared_ptr<Batch> batch,
                                std::size_t index) {
  auto* process = new QProcess(this);
  prepare(*process, notice, url);
  process->setProcessChannelMode(QProcess::MergedChannels);  // its log goes to standard output
  ++batch->running;

  const auto end = [this, batch, index](PushOutcome outcome) {
    batch->outcomes[index] = outcome;
    if (--batch->running == 0) emit finished(batch->outcomes);
  };
  auto* limit = new QTimer(process);
  limit->setSingleShot(true);
  connect(limit, &QTimer::timeout, process, &QProcess::kill);
  connect(process, &QProcess::finished, this, [process, limit, end](int exit_code, QProcess::ExitStatus status) {
    const bool timed_out = !limit->isActive();
    limit->stop();
    const QByteArray log = process->readAllStandardOutput();
    process->deleteLater();
    if (timed_out) {
      end({PushOutcome::Kind::kTimedOut});
    } else if (status == QProcess::CrashExit) {
      end({PushOutcome::Kind::kFailed, -1});
    } else if (exit_code == 0) {
      end({PushOutcome::Kind::kSent});
    } else {
      end(failure_of(exit_code, log));
    }
  });
  // Every other error ends in finished() too.
  connect(process, &QProcess::errorOccurred, this, [process, end](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    process->deleteLater();
    end({PushOutcome::Kind::kAppriseMissing});
  });
  limit->start(time_limit_);
  process->start();
}

void ApprisePush::report_later(PushOutcomes outcomes) {
  // Queued with this object as context: the signal comes from the event loop, and is dropped if
  // the object is destroyed first.
  QMetaObject::invokeMethod(
      this, [this, outcomes = std::move(outcomes)] { emit finished(outcomes); }, Qt::QueuedConnection);
}

void ApprisePushSender::send(const NoticeText& notice, NoticeUrgency) { push_.send(notice, settings_.push_urls()); }

}  // namespace qtf
