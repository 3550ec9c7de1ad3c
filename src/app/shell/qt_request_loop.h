// The request loop on Qt's event loop: curl's sockets watched by socket notifiers, its
// time-outs and the stall checks by one precise single-shot timer. Requests run beside
// the window; nothing waits for them.
//
//   QtRequestLoop loop;
//   start_http_request(loop.requests(), params, [](HttpResponse r) { ... });   // returns at once
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <unordered_map>

#include "net/request_loop.h"

namespace qtf {

class QtRequestLoop final : public QObject, public EventPort {
  Q_OBJECT

 public:
  explicit QtRequestLoop(QObject* parent = nullptr);

  RequestLoop& requests() { return requests_; }

  void watch_socket(curl_socket_t socket, int watch) override;
  void set_timer(long milliseconds) override;

 private:
  struct Notifiers {
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
  };

  // The socket's notifier of this type, made when first wanted, enabled as wanted.
  void watch(QSocketNotifier*& notifier, curl_socket_t socket, QSocketNotifier::Type type, bool wanted);

  std::unordered_map<curl_socket_t, Notifiers> notifiers_;
  QTimer timer_;
  RequestLoop requests_{*this};  // last: gone first, telling the port what to forget
};

}  // namespace qtf
