// qitongfang-login: the login window in a process of its own, so that the program never
// loads the browser engine and outlives whatever happens to it. The program starts it and
// speaks to it on its standard input and output (login_pipe/login_protocol.h).
#include <signal.h>
#include <sys/prctl.h>

#include <QApplication>
#include <cstdio>
#include <string>
#include <string_view>

#include "login_window/login_window_run.h"
#include "settings/user_directories.h"
#include "widgets/show_message.h"
#include "widgets/shown_text.h"

namespace {

// Tests read the messages on standard error instead of dismissing boxes on a screen.
constexpr const char* kMessagesToStandardError = "--messages-to-stderr";

void tell_on_standard_error(std::string_view text) {
  std::fprintf(stderr, "message: %s\n", qtf::shown_text(text).toUtf8().constData());
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char* argv[]) {
  // Never left behind by the program, however it ends.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The browser shares the widgets' graphics context; this must precede the application.
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  const bool messages_to_stderr = QApplication::arguments().contains(QString::fromLatin1(kMessagesToStandardError));
  qtf::LoginWindowRun run(qtf::browser_store_directory(qtf::user_environment()),
                          messages_to_stderr ? tell_on_standard_error : qtf::show_message);
  return app.exec();
}
