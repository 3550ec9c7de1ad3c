// A stand-in of python3-dbusmock in a process of the test's: started on a template and
// waited for until it owns its name on its bus; at its end stopped and waited for until the
// name is gone, so that the next test finds no stand-in of this one's.
//
//   DbusmockProcess logind(QDBusConnection::systemBus(), "org.freedesktop.login1");
//   ASSERT_TRUE(logind.start("logind"));
#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

namespace qtf {

class DbusmockProcess {
 public:
  DbusmockProcess(QDBusConnection bus, QString name) : bus_(std::move(bus)), name_(std::move(name)) {}
  ~DbusmockProcess();

  // A template's name, or a template file's path; false when the name is not owned in 15 s.
  bool start(const QString& template_name);

 private:
  QDBusConnection bus_;
  QString name_;
  QProcess process_;
};

}  // namespace qtf
