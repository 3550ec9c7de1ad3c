// The login window's process as the program sees it: qitongfang-login started with
// QProcess, given the site and the session's cookies, and read line by line. Its error
// output is passed on to the program's.
//
//   LoginProcess process(QString::fromStdString(login_window_program(dir, installed)));
//   connect(&process, &LoginProcess::captured, ...);   // "登陆成功点我" was clicked
//   process.start(site_address, session_cookies, main_window.frameGeometry());
#pragma once

#include <QProcess>
#include <QRect>
#include <QStringList>
#include <cstdint>

#include "login_pipe/login_protocol.h"

namespace qtf {

class LoginProcess : public QObject {
  Q_OBJECT
 public:
  explicit LoginProcess(QString program, QObject* parent = nullptr);
  // Closes the pipe, which ends the login window, and waits a little for it to go.
  ~LoginProcess() override;

  bool running() const { return process_.state() != QProcess::NotRunning; }
  // Counts the starts: an answer meant for one run never reaches the next.
  std::uint64_t run() const { return run_; }
  qint64 process_id() const { return process_.processId(); }
  // Passed to the login window on its command line (tests: its hidden option).
  void set_arguments(QStringList arguments) { arguments_ = std::move(arguments); }

  // Starts the login window unless it runs; it opens on site_address + "/login", over the
  // frame given (of the main window).
  void start(const Text& site_address, const Text& session_cookies, const QRect& over);
  // Starts the login window's program without a window, unless it runs, for the site's
  // cookies its store kept (recalled).
  void recall(const Text& site_address);
  // A message to the running login window; nothing when it is not running.
  void send(const LoginMessage& message);

 signals:
  // "登陆成功点我": the site's cookies, and the names of those the browser keeps on disk.
  void captured(const std::string& cookies, const std::string& kept_names);
  // The window has closed, by any means; the same capture as the button's. The process
  // ends next.
  void closed(const std::string& cookies, const std::string& kept_names);
  // After recall: the site's cookies the browser kept, and their names. The process ends next.
  void recalled(const std::string& cookies, const std::string& kept_names);
  // The run is over, whether the window closed or the process failed to start, crashed or was killed.
  void ended(bool unexpectedly);
  // A line of the process's error output.
  void error_line(const QString& line);

 private:
  void read_output();
  void read_errors();
  void finish(bool unexpectedly);
  // Starts the program with the options given and sends it first.
  void begin(const LoginMessage& first, const QStringList& options);

  QString program_;
  QStringList arguments_;
  QProcess process_;
  LineReader reader_;
  QByteArray error_partial_;
  std::uint64_t run_ = 0;
  bool ended_ = true;
};

}  // namespace qtf
