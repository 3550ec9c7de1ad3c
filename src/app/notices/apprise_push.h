// Pushes to the worker's phone through the apprise command, one process per URL:
// `apprise -vvv -t TITLE -b BODY` with the URL in its environment (APPRISE_URLS), which
// only the same user can read, never on its command line, which every user can. Nothing
// waits for it: the outcomes come back through finished() once every process ends, is
// killed at the time limit, or cannot start.
//
//   auto* push = new ApprisePush(window);
//   connect(push, &ApprisePush::finished, [=](PushOutcomes o) { status(push_outcomes_text(o, "；")); });
//   push->send(notice_text(task), settings.push_urls());
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/notices/notice_sender.h"
#include "settings/settings.h"
#include "tasks/reminders/notice_text.h"
#include "text/text_types.h"

namespace qtf {

inline constexpr std::chrono::milliseconds kPushTimeLimit = std::chrono::seconds(30);
inline constexpr char kAppriseCommand[] = "apprise";

struct PushOutcome {
  enum class Kind {
    kSent,
    kNotConfigured,   // no URL at all
    kAppriseMissing,  // no apprise to run
    kUrlTooLong,      // longer than kLongestPushUrl: never handed over
    kUnknownUrl,      // a scheme or form apprise does not know
    kRefused,         // the push service refused the connection
    kServiceTimedOut, // the push service did not answer in apprise's time
    kFailed,          // any other failure: exit_code says which
    kTimedOut,        // apprise itself killed at the time limit
    kRejected,        // the push service answered with an HTTP error: http_status says which
  };
  Kind kind;
  int exit_code = 0;  // kFailed: apprise's exit code; -1 when a signal ended it
  int http_status = 0;  // kRejected: the push service's answer, 404 say

  bool operator==(const PushOutcome&) const = default;
};
// One outcome per URL, in the URLs' order; a single one when nothing could run at all.
using PushOutcomes = std::vector<PushOutcome>;

// The status text (code page 936), e.g. "推送未发送：推送服务拒绝连接" or
// "推送未发送：推送服务拒绝了请求（404）". It never holds a
// URL nor anything apprise printed, which may quote the URLs.
Text push_outcome_text(const PushOutcome& outcome);
// A line per outcome, each numbered "地址 N：" when there are several, joined by separator.
Text push_outcomes_text(const PushOutcomes& outcomes, std::string_view separator);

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

  // Starts one push of the notice to each of the URLs (code page 936). Pushes may
  // overlap; without URLs nothing runs.
  void send(const NoticeText& notice, const TextArray& urls);
  // The same as the program ends: each apprise runs on in a session of its own, not killed
  // with the program, under the time limit of coreutils' timeout; it reports nothing.
  void hand_off(const NoticeText& notice, const TextArray& urls) const;

 signals:
  // Once per send(), always after send() has returned.
  void finished(const std::vector<qtf::PushOutcome>& outcomes);

 private:
  struct Batch;
  // The process of one push, not started.
  void prepare(QProcess& process, const NoticeText& notice, const Text& url) const;
  void start_process(const NoticeText& notice, const Text& url, std::shared_ptr<Batch> batch, std::size_t index);
  void report_later(PushOutcomes outcomes);

  QString command_;
  std::chrono::milliseconds time_limit_;
};

// The worker's phone as a channel: each notice pushed to the URLs set at that moment.
// Pushes have no urgency.
class ApprisePushSender final : public NoticeSender {
 public:
  ApprisePushSender(ApprisePush& push, const Settings& settings) : push_(push), settings_(settings) {}
  void send(const NoticeText& notice, NoticeUrgency urgency) override;

 private:
  ApprisePush& push_;
  const Settings& settings_;
};

}  // namespace qtf
