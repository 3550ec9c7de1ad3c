// Stand-ins for push tests: a push service on 127.0.0.1 that records what apprise posts,
// a PATH on which no apprise can be found, and an apprise of the test's making.
//
//   PushRecorder service;
//   ASSERT_TRUE(service.start());
//   push.send(notice, {text_of(service.json_url())});
//   ... QJsonDocument::fromJson(service.bodies[0])
//
//   FakeApprise apprise("echo 'Connection refused' >&2; exit 1");
//   ApprisePush push;   // runs the fake
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <string>

#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace qtf {

class PushRecorder : public QObject {
 public:
  enum class Reply { kOk, kNever, kNotFound };
  // kNever: reads each request and never answers; kNotFound: answers 404.
  explicit PushRecorder(Reply reply = Reply::kOk) : reply_(reply) {}

  // Listens on a free port of 127.0.0.1; false when it cannot.
  bool start();
  // The Apprise URL that posts JSON to /push here.
  QString json_url() const;
  // Connections the client has not closed yet.
  int open_connections() const { return open_connections_; }

  QList<QByteArray> bodies;  // each whole request's body, in arrival order

 private:
  void serve(QTcpSocket* socket);

  Reply reply_;
  int open_connections_ = 0;
  QTcpServer server_;  // first to go, while the counts its sockets touch still exist
};

// While alive, PATH holds only an empty directory.
class PathWithoutApprise {
 private:
  TempDir empty_;
  ScopedEnvironment path_{"PATH", empty_.path()};
};

// While alive, the apprise first on PATH is a shell script that runs commands, where
// $APPRISE_URLS holds the URL as it does for the real one.
class FakeApprise {
 public:
  explicit FakeApprise(const std::string& commands);
  // A file beside the script, for commands that leave a trace.
  std::string file(const std::string& name) const { return dir_.file(name); }
  std::string read(const std::string& name) const { return dir_.read(name); }

 private:
  TempDir dir_;
  ScopedEnvironment path_;
};

}  // namespace qtf
