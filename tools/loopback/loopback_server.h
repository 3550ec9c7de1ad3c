// An accept loop with a thread per connection, for the tools that stand in for servers
// (the service simulator, the delay proxy's stages). Every socket a handler uses is
// tracked, so that stop() can shut them all down and join every thread, and so that the
// server can refuse connections for a while and then listen again on the same port.
//
//   LoopbackServer server([&](int client, std::size_t connection) { ... server.track(upstream) ... });
//   server.start({});  server.port();  server.accepted();
//   server.set_refusing(true);   // connections refused, open ones shut down
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace qtf::loopback {

// Where a server listens.
struct ListenOptions {
  int port = 0;  // 0: a free port
  // An IPv4 address; another than 127.0.0.1 only inside a network namespace made for it.
  std::string address = "127.0.0.1";
  // TCP congestion control of the listening socket, which its connections inherit, e.g.
  // "reno"; empty: the system's.
  std::string congestion_control;
};

class LoopbackServer {
 public:
  // Runs on the connection's own thread with the accepted socket (tracked, Nagle off) and
  // the connection's number, counting from 0 since start in the order of acceptance. The
  // server closes client_fd afterwards.
  using Handler = std::function<void(int client_fd, std::size_t connection)>;

  explicit LoopbackServer(Handler handler);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Listens as options say; false when the address, the port or the congestion control
  // cannot be had.
  bool start(const ListenOptions& options);
  // Shuts down every tracked socket and joins every thread; start() may follow.
  void stop();
  int port() const { return port_; }
  // Connections accepted since start.
  std::size_t accepted() const { return accepted_; }
  // While running, true: closes the listening socket and shuts down every open
  // connection, so connections are refused; false: listens again on the same port.
  // Returns once done. start() always begins listening.
  void set_refusing(bool refusing);

  // Registers a socket that stop() and refusing shut down; false (and the socket closed)
  // when the server is stopping or refusing.
  bool track(int fd);
  // Closed under the lock, so stop() never shuts down a number reused meanwhile.
  void untrack_and_close(int fd);

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  int open_listener() const;
  void accept_loop();
  void apply_refusing_locked();
  void reap_finished_workers();
  void wake();

  Handler handler_;
  ListenOptions options_;
  int port_ = 0;
  std::atomic<std::size_t> accepted_ = 0;
  int wake_pipe_[2] = {-1, -1};
  std::thread accept_thread_;
  std::list<Worker> workers_;  // the accept thread's, then stop()'s

  std::mutex mutex_;
  std::condition_variable refusing_changed_;
  int listen_fd_ = -1;
  bool running_ = false;
  bool stopping_ = false;
  bool refusing_wanted_ = false;
  bool refusing_applied_ = false;
  std::set<int> open_fds_;  // sockets in use, shut down on stop or refuse
};

}  // namespace qtf::loopback
