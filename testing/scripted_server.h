// A raw-socket HTTP server for tests of the request routine: every connection it accepts
// gets the next scripted reply, played back byte for byte with pauses, after the request
// (head and Content-Length body) has been read and recorded as it arrived. A kept-alive
// script plays several exchanges on one connection, one per request read.
//
//   ScriptedServer server({{{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi"}}});
//   http_request({.url = server.url("/a")});
//   server.requests()[0] == "GET /a HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n...";
//
//   auto kept = ScriptedServer::kept_alive({{ok, ok}});   // two answers on the first connection
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qtf::testing {

struct ReplyStep {
  std::string bytes;
  std::chrono::milliseconds pause_after{0};  // silence before the next step or the close
  int times = 1;                             // the step played this often
};

// The steps of one answer; a connection is closed after the last answer of its script.
using ScriptedReply = std::vector<ReplyStep>;

// The replies one kept-alive connection gives, one per request; closed after the last.
using ConnectionScript = std::vector<ScriptedReply>;

class ScriptedServer {
 public:
  // Connection i gets replies[i]; connections beyond the script are closed unanswered.
  explicit ScriptedServer(std::vector<ScriptedReply> replies);
  // Connection i plays connections[i].
  static ScriptedServer kept_alive(std::vector<ConnectionScript> connections) {
    return ScriptedServer(std::move(connections), 0);
  }
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  int port() const { return port_; }
  // "http://HOST:PORT" followed by path.
  std::string url(std::string_view path, std::string_view host = "127.0.0.1") const;
  // The raw requests received so far, in arrival order.
  std::vector<std::string> requests() const;
  // How many connections were accepted so far.
  int accepted_connections() const;

 private:
  ScriptedServer(std::vector<ConnectionScript> connections, int);
  void serve();
  void serve_connection(int connection, const ConnectionScript& script);
  // Waits for a kept connection's next request unless the server stops first.
  bool await_next_request(int connection);
  // Sends the steps; false when the client is gone or the server stops.
  bool play(int connection, const ScriptedReply& reply, bool closes_after);
  // Sleeps unless the server stops first; false when it stopped.
  bool pause(std::chrono::milliseconds duration);

  std::vector<ConnectionScript> connections_;
  int listener_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable stopping_;
  bool stop_ = false;
  std::vector<std::string> requests_;
  int accepted_ = 0;
  std::thread thread_;
};

// A loopback port whose queue of connections is full: connecting to it hangs.
class FullListener {
 public:
  FullListener();
  ~FullListener();
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;
  int port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> queued_;
};

// expected with every "{port}" replaced by port.
std::string with_port(std::string expected, int port);

}  // namespace qtf::testing
