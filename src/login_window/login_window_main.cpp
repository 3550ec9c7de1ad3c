// qitongfang-login: the login window in a process of its own, so that the program never
// loads the browser engine and outlives whatever happens to it. The program starts it and
// speaks to it on its standard input and output (login_pipe/login_protocol.h).
#include <signal.h>
#include <sys/prctl.h>

#include <QApplication>
#include <QRect>
#include <optional>
#include <cstdio>
#include <string>
#include <string_view>

#include "login_pipe/login_protocol.h"
#include "login_window/login_window_run.h"
#include "settings/user_directories.h"
#include "widgets/qt_texts.h"
#include "widgets/show_message.h"
#include "widgets/shown_text.h"

namespace {

// Tests read the messages on standard error instead of dismissing boxes on a screen.
constexpr const char* kMessagesToStandardError = "--messages-to-stderr";

void tell_on_standard_error(std::string_view text) {
  std::fprintf(stderr, "message: %s\n", qtf::shown_text(text).toUtf8().constData());
  std::fflush(stderr);
}

// The main window's frame, as the program gave it (kOverOption).
std::optional<QRect> main_window_frame(const QStringList& arguments) {
  const QString option = QString::fromLatin1(qtf::kOverOption.data(), qtf::kOverOption.size());
  for (const QString& argument : arguments) {
    if (!argument.startsWith(option)) continue;
    const QStringList numbers = argument.mid(option.size()).split(QLatin1Char(','));
    if (numbers.size() != 4) return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
      bool ok = false;
      values[i] = numbers[i].toInt(&ok);
      if (!ok) return std::nullopt;
    }
    return QRect(values[0], values[1], values[2], values[3]);
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Never left behind by the program, however it ends.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The browser shares the widgets' graphics context; this must precede the application.
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  qtf::use_chinese_qt_texts(app);
  const bool messages_to_stderr = QApplication::arguments().contains(QString::fromLatin1(kMessagesToStandardError));
  qtf::LoginWindowRun run(qtf::browser_store_directory(qtf::user_environment()),
                          messages_to_stderr ? tell_on_standard_error : qtf::show_message,
                          main_window_frame(QApplication::arguments()));
  return app.exec();
}
