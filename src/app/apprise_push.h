// Pushes to the worker's phone through the apprise command, one process per notice:
// `apprise -t TITLE -b BODY -- URL...`. Nothing waits for it: the outcome comes back
// through finished() once the process ends, is killed at the time limit, or cannot start.
//
//   auto* push = new ApprisePush(window);
//   connect(push, &ApprisePush::finished, [=](PushOutcome o) { status(push_outcome_text(o)); });
//   push->send(notice_text(task), read_push_urls(settings_path));
#pragma once

#include <QObject>
#include <QString>
#include <chrono>

#include "tasks/notice_text.h"
#include "text/text_types.h"

namespace qtf {

inline constexpr std::chrono::milliseconds kPushTimeLimit = std::chrono::seconds(30);
inline constexpr char kAppriseCommand[] = "apprise";

struct PushOutcome {
  enum class Kind { kSent, kNotConfigured, kAppriseMissing, kFailed, kTimedOut };
  Kind kind;
  int exit_code = 0;  // kFailed: apprise's exit code; -1 when a signal ended it

  bool operator==(const PushOutcome&) const = default;
};

// The status bar's text (code page 936), e.g. "推送未发送：apprise 退出码 1". It never
// holds a URL nor anything apprise printed, which may quote the URLs.
Text push_outcome_text(const PushOutcome& outcome);

// The program that command names: a path as it is, a bare name looked up on PATH.
// Empty when there is no such executable.
QString find_apprise(const QString& command = QString::fromLatin1(kAppriseCommand));

class ApprisePush : public QObject {
  Q_OBJECT
 public:
  explicit ApprisePush(QObject* parent = nullptr);
  // command: the apprise program (see find_apprise); time_limit: when a push is killed.
  ApprisePush(QString command, std::chrono::milliseconds time_limit, QObject* parent = nullptr);
  // Kills the pushes still running; they report nothing.
  ~ApprisePush() override;

  // Starts one push of the notice to the URLs (code page 936). Pushes may overlap;
  // without URLs nothing runs.
  void send(const NoticeText& notice, const TextArray& urls);

 signals:
  // Once per send(), always after send() has returned.
  void finished(qtf::PushOutcome outcome);

 private:
  void report_later(PushOutcome outcome);

  QString command_;
  std::chrono::milliseconds time_limit_;
};

}  // namespace qtf
