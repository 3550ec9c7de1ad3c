// An accept loop on 127.0.0.1 with a thread per connection, for the delay proxy's two
// stages. Every socket a handler uses is tracked, so that stop() can shut them all down
// and join every thread.
//
//   LoopbackServer server([&](int client) { ... server.track(upstream) ... });
//   server.start();  server.port();  server.accepted();
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace qtf::proxy {

class LoopbackServer {
 public:
  // Runs on the connection's own thread; the server closes client_fd afterwards.
  using Handler = std::function<void(int client_fd)>;

  explicit LoopbackServer(Handler handler);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool start();
  void stop();
  int port() const { return port_; }
  // Connections accepted since start.
  int accepted() const { return accepted_; }

  // Registers a socket that stop() shuts down; false (and the socket closed) when stopping.
  bool track(int fd);
  void untrack_and_close(int fd);

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  void accept_loop();
  void reap_finished_workers();

  Handler handler_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<int> accepted_ = 0;
  std::thread accept_thread_;
  std::list<Worker> workers_;  // the accept thread's, then stop()'s

  std::mutex mutex_;
  bool stopping_ = false;
  std::set<int> open_fds_;
};

}  // namespace qtf::proxy
