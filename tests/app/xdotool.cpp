/*
 * Runs one child process per call, blocking the caller until it ends or is killed.
 */
#include "xdotool.h"

#include <QProcess>

namespace qtf {

QString xdotool(const QStringList& arguments) {
  QProcess tool;
  tool.start(QStringLiteral("xdotool"), arguments);
  if (!tool.waitForFinished(10000)) tool.kill();
  return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

}  // namespace qtf
