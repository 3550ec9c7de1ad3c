// 栖桐坊抢单程序: start-up and shutdown.
#include <QApplication>

#include "app/plain/settings_file.h"
#include "app/program.h"
#include "app/plain/site_address.h"
#include "app/plain/user_directories.h"

int main(int argc, char* argv[]) {
  // The login browser shares the widgets' graphics context; this must precede the application.
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  const qtf::UserEnvironment user = qtf::user_environment();
  qtf::Program program(qtf::settings_directory(qtf::program_directory(), user), qtf::site_address_from_environment(),
                       qtf::taken_record_path(user));
  program.start();
  return app.exec();
}
