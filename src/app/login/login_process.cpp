#include "app/login/login_process.h"

#include <QTimer>
#include <cstdio>

namespace qtf {
namespace {

// Time the login window gets to close its browser (which writes the cookies it keeps) at
// the program's end, before it is killed.
constexpr int kClosingMs = 5000;

void complain(const std::string& error) { std::fprintf(stderr, "qitongfang: login window: %s\n", error.c_str()); }

}  // namespace

LoginProcess::LoginProcess(QString program, QObject* parent) : QObject(parent), program_(std::move(program)) {
  process_.setProgram(program_);
  connect(&process_, &QProcess::readyReadStandardOutput, this, &LoginProcess::read_output);
  connect(&process_, &QProcess::readyReadStandardError, this, &LoginProcess::read_errors);
  connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
    read_errors();
    finish(status != QProcess::NormalExit || code != 0);
  });
  connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    complain("cannot start " + program_.toStdString() + ": " + process_.errorString().toStdString());
    finish(true);
  });
}

LoginProcess::~LoginProcess() {
  if (!running()) return;
  process_.blockSignals(true);  // the program is going: nothing to tell it
  process_.closeWriteChannel();
  if (!process_.waitForFinished(kClosingMs)) process_.kill();
  process_.waitForFinished(kClosingMs);
}

void LoginProcess::start(const Text& site_address, const Text& session_cookies, const QRect& over) {
  begin({LoginMessageKind::kOpen, {site_address, session_cookies}},
        {QString::fromLatin1(kOverOption.data(), kOverOption.size()) +
         QStringLiteral("%1,%2,%3,%4").arg(over.x()).arg(over.y()).arg(over.width()).arg(over.height())});
}

void LoginProcess::recall(const Text& site_address) { begin({LoginMessageKind::kRecall, {site_address}}, {}); }

void LoginProcess::begin(const LoginMessage& first, const QStringList& options) {
  if (running()) return;
  ++run_;
  ended_ = false;
  reader_ = LineReader();
  error_partial_.clear();
  process_.setArguments(arguments_ + options);
  // The program's helper, ended by the program: no client of the session manager's.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("SESSION_MANAGER"));
  process_.setProcessEnvironment(environment);
  process_.start();
  send(first);
}

void LoginProcess::send(const LoginMessage& message) {
  if (!running()) return;
  const std::string line = encode_login_message(message);
  process_.write(line.data(), static_cast<qint64>(line.size()));
}

void LoginProcess::read_output() {
  const QByteArray bytes = process_.readAllStandardOutput();
  std::vector<std::string> errors;
  const std::string_view chunk(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  for (const std::string& line : reader_.take(chunk, errors)) {
    DecodedMessage decoded = decode_login_window_message(line);
    if (!decoded.message) {
      errors.push_back(decoded.error);
    } else if (decoded.message->kind == LoginMessageKind::kClosed) {
      // Told from the loop's next turn, after the error output the window wrote before it,
      // which comes on a pipe of its own: a message told before the close stays before it.
      QTimer::singleShot(0, this, [this, run = run_, cookies = decoded.message->fields[0],
                                   kept = decoded.message->fields[1]] {
        read_errors();
        if (run == run_) emit closed(cookies, kept);
      });
    } else if (decoded.message->kind == LoginMessageKind::kKept) {
      emit recalled(decoded.message->fields[0], decoded.message->fields[1]);
    } else {
      emit captured(decoded.message->fields[0], decoded.message->fields[1]);
    }
  }
  for (const std::string& error : errors) complain(error + ", line dropped");
}

void LoginProcess::read_errors() {
  error_partial_ += process_.readAllStandardError();
  for (qsizetype end; (end = error_partial_.indexOf('\n')) >= 0;) {
    const QByteArray line = error_partial_.left(end);
    error_partial_.remove(0, end + 1);
    std::fprintf(stderr, "%s\n", line.constData());
    emit error_line(QString::fromUtf8(line));
  }
}

void LoginProcess::finish(bool unexpectedly) {
  if (ended_) return;
  ended_ = true;
  emit ended(unexpectedly);
}

}  // namespace qtf
