// 栖桐坊抢单程序: start-up and shutdown.
#include <QApplication>

#include "app/plain/settings_file.h"
#include "app/program.h"
#include "app/plain/site_address.h"

int main(int argc, char* argv[]) {
  // The login browser shares the widgets' graphics context; this must precede the application.
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  qtf::install_pending_events_hook();
  qtf::Program program(qtf::program_directory(), qtf::site_address_from_environment());
  program.start();
  return app.exec();
}
