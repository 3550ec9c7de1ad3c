/*
 * Sends a notice by running the apprise command as a child process and reports how that ended
 * through the finished signal. A send without URLs or without a program to run skips the process
 * and queues its outcome instead. Otherwise each send owns a process and a timer, so several may
 * run at once, sharing only the command and the time limit. push_outcome_text turns an outcome
 * into GBK text for display.
 */
#include "app/apprise_push.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <string>

#include "app/shown_text.h"

namespace qtf {
namespace {

constexpr std::string_view kSent = "\xCD\xC6\xCB\xCD\xD2\xD1\xB7\xA2\xCB\xCD";  // 推送已发送
constexpr std::string_view kNotSent = "\xCD\xC6\xCB\xCD\xCE\xB4\xB7\xA2\xCB\xCD\xA3\xBA";  // 推送未发送：
constexpr std::string_view kNoUrl = "\xCE\xB4\xC9\xE8\xD6\xC3\xCD\xC6\xCB\xCD\xB5\xD8\xD6\xB7";  // 未设置推送地址
constexpr std::string_view kNotInstalled = "\xCE\xB4\xB0\xB2\xD7\xB0 apprise";  // 未安装 apprise
constexpr std::string_view kExitCode = "apprise \xCD\xCB\xB3\xF6\xC2\xEB ";  // apprise 退出码
constexpr std::string_view kEndedBySignal = "apprise \xD2\xEC\xB3\xA3\xBD\xE1\xCA\xF8";  // apprise 异常结束
constexpr std::string_view kTimedOut = "apprise \xB3\xAC\xCA\xB1";  // apprise 超时

// Title and body as options, then "--" so that no URL is ever read as an option.
QStringList apprise_arguments(const NoticeText& notice, const TextArray& urls) {
  QStringList body;
  for (const Text& line : notice.lines) body.append(shown_text(line));
  QStringList arguments = {QStringLiteral("-t"), shown_text(notice.title), QStringLiteral("-b"),
                           body.join(QLatin1Char('\n')), QStringLiteral("--")};
  for (const Text& url : urls) arguments.append(shown_text(url));
  return arguments;
}

}  // namespace

// Every outcome but kSent starts with the same "not sent" prefix, followed by its reason.
Text push_outcome_text(const PushOutcome& outcome) {
  const Text not_sent(kNotSent);
  switch (outcome.kind) {
    case PushOutcome::Kind::kSent: return Text(kSent);
    case PushOutcome::Kind::kNotConfigured: return not_sent + Text(kNoUrl);
    case PushOutcome::Kind::kAppriseMissing: return not_sent + Text(kNotInstalled);
    case PushOutcome::Kind::kFailed:
      // A negative code is the mark send() sets for a process that crashed, so no exit code is
      // shown for it.
      if (outcome.exit_code < 0) return not_sent + Text(kEndedBySignal);
      return not_sent + Text(kExitCode) + std::to_string(outcome.exit_code);
    case PushOutcome::Kind::kTimedOut: break;
  }
  return not_sent + Text(kTimedOut);
}

// A bare name is looked up in PATH, while anything with a slash is taken as a path and must be an
// executable file. An empty result means not found.
QString find_apprise(const QString& command) {
  if (!command.contains(QLatin1Char('/'))) return QStandardPaths::findExecutable(command);
  const QFileInfo file(command);
  return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

ApprisePush::ApprisePush(QObject* parent)
    : ApprisePush(QString::fromLatin1(kAppriseCommand), kPushTimeLimit, parent) {}

ApprisePush::ApprisePush(QString command, std::chrono::milliseconds time_limit, QObject* parent)
    : QObject(parent), command_(std::move(command)), time_limit_(time_limit) {}

ApprisePush::~ApprisePush() {
  // A killed process is reaped by the event loop later; it outlives this object until
  // then and deletes itself. Its signals no longer reach this object.
  for (QProcess* process : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
    // Detaching comes first: a process still parented here would be destroyed with this object,
    // and QProcess's destructor kills and waits, blocking the thread.
    process->setParent(nullptr);
    // A process that has already stopped emits no further finished signal to delete it, so it is
    // scheduled here.
    if (process->state() == QProcess::NotRunning) {
      process->deleteLater();
      continue;
    }
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
    process->kill();
  }
}

void ApprisePush::send(const NoticeText& notice, const TextArray& urls) {
  if (urls.empty()) return report_later({PushOutcome::Kind::kNotConfigured});
  const QString program = find_apprise(command_);
  if (program.isEmpty()) return report_later({PushOutcome::Kind::kAppriseMissing});

  auto* process = new QProcess(this);
  process->setProgram(program);
  process->setArguments(apprise_arguments(notice, urls));
  // Its messages may quote the URLs and their secrets: nobody reads them.
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());

  // As a child of the process, the timer goes away with it.
  auto* limit = new QTimer(process);
  limit->setSingleShot(true);
  connect(limit, &QTimer::timeout, process, &QProcess::kill);
  connect(process, &QProcess::finished, this, [this, process, limit](int exit_code, QProcess::ExitStatus status) {
    // The timer is single-shot, so being inactive here means it fired and killed the process. This
    // is tested before the exit status because a killed process also counts as crashed.
    const bool timed_out = !limit->isActive();
    limit->stop();
    process->deleteLater();
    if (timed_out) {
      emit finished({PushOutcome::Kind::kTimedOut});
    } else if (status == QProcess::CrashExit) {
      emit finished({PushOutcome::Kind::kFailed, -1});
    } else {
      emit finished({exit_code == 0 ? PushOutcome::Kind::kSent : PushOutcome::Kind::kFailed, exit_code});
    }
  });
  // Every other error ends in finished() too.
  connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
    // A process that failed to start never emits finished, so this is the only place its outcome
    // is reported; handling other errors here would report them twice.
    if (error != QProcess::FailedToStart) return;
    process->deleteLater();
    emit finished({PushOutcome::Kind::kAppriseMissing});
  });
  // Started before the process, since the finished handler takes an inactive timer for a timeout.
  limit->start(time_limit_);
  process->start();
}

void ApprisePush::report_later(PushOutcome outcome) {
  // Queued so that the signal arrives after send() has returned, as it does for a real process;
  // with this object as context, the call is dropped if the object is destroyed first.
  QMetaObject::invokeMethod(this, [this, outcome] { emit finished(outcome); }, Qt::QueuedConnection);
}

}  // namespace qtf
