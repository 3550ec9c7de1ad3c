/*
 * A small HTTP responder gathers each connection's bytes until the headers and the Content-Length
 * body are complete, stores the body, then answers or stays silent as reply_ says. It works
 * through socket signals, so a test must keep the event loop running while it waits. The fake
 * command is a shell script put first on PATH.
 */
#include "push_fakes.h"

#include <sys/stat.h>

#include <QTcpSocket>
#include <cstdlib>
#include <memory>
#include <optional>

namespace qtf {
namespace {

// The body once the request is whole, else nothing.
std::optional<QByteArray> whole_body(const QByteArray& request) {
  const qsizetype header_end = request.indexOf("\r\n\r\n");
  if (header_end < 0) return std::nullopt;
  qsizetype length = 0;
  for (const QByteArray& line : request.left(header_end).split('\n')) {
    const qsizetype colon = line.indexOf(':');
    // Splitting at \n leaves a \r that trimmed() drops, so "Content-Length: 12\r" gives 12.
    // Without the header the length stays 0 and the body is empty.
    if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") length = line.mid(colon + 1).trimmed().toLongLong();
  }
  const QByteArray body = request.mid(header_end + 4);
  if (body.size() < length) return std::nullopt;
  return body.left(length);
}

}  // namespace

bool PushRecorder::start() {
  QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) serve(socket);
  });
  return server_.listen(QHostAddress::LocalHost);
}

QString PushRecorder::json_url() const { return QStringLiteral("json://127.0.0.1:%1/push").arg(server_.serverPort()); }

void PushRecorder::serve(QTcpSocket* socket) {
  ++open_connections_;
  // The readyRead handler keeps this buffer alive between calls, because one request may arrive in
  // several pieces.
  auto request = std::make_shared<QByteArray>();
  QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
    request->append(socket->readAll());
    const std::optional<QByteArray> body = whole_body(*request);
    if (!body) return;
    bodies.append(*body);
    request->clear();
    if (reply_ == Reply::kNever) return;
    socket->write(reply_ == Reply::kNotFound ? "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
                                             : "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
  });
  QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
    --open_connections_;
    socket->deleteLater();
  });
}

// The old PATH stays behind dir_, so commands can still run programs such as sleep.
FakeApprise::FakeApprise(const std::string& commands)
    : path_("PATH", dir_.path() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")) {
  dir_.write("apprise", "#!/bin/sh\n" + commands + "\n");
  ::chmod(dir_.file("apprise").c_str(), 0755);
}

}  // namespace qtf
