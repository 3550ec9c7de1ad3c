// The simulator's socket: reads each request off the wire, records it exactly as it
// arrived (request line, header lines in order, body, connection), applies the
// scenario's fault, and otherwise sends the service's answer with the scenario's
// extra header lines. The head is parsed here, once, because a ready-made server
// would lose the order of the header lines. A thread per connection; keep-alive
// connections carry any number of requests.
//
//   SiteServer server(state);
//   server.start({});           // 127.0.0.1, free port
//   server.port();
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "sim_state.h"

namespace qtf::sim {

class SiteServer {
 public:
  explicit SiteServer(SimState& state);
  ~SiteServer();
  SiteServer(const SiteServer&) = delete;
  SiteServer& operator=(const SiteServer&) = delete;

  // Listens as options say; false when the address, the port or the congestion control
  // cannot be had.
  bool start(const ListenOptions& options);
  // Closes every socket and joins every thread.
  void stop();
  int port() const { return port_; }
  // true: closes the listening socket and every open connection, so connections are
  // refused; false: listens again on the same port. Returns once done.
  void set_refusing(bool refusing);

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  struct Request;

  int open_listener();
  void accept_loop();
  void apply_refusing_locked();
  void serve_connection(int fd, std::size_t connection);
  bool read_request(int fd, std::string& buffer, Request& request);
  bool answer(int fd, const Request& request);
  // Sends start, then piece(0), piece(1), ... one every delay until the client goes away
  // or the simulator stops.
  void trickle(int fd, std::string_view start, const std::function<std::string(std::size_t)>& piece,
               std::chrono::milliseconds delay);
  bool wait_unless_stopping(std::chrono::milliseconds delay);
  bool track(int fd);
  void untrack_and_close(int fd);
  void wake();

  SimState& state_;
  ListenOptions listen_options_;
  int port_ = 0;
  int listen_fd_ = -1;
  int wake_pipe_[2] = {-1, -1};
  std::thread accept_thread_;
  std::list<Worker> workers_;  // touched by the accept thread, then by stop()

  std::mutex mutex_;
  std::condition_variable changed_;
  bool running_ = false;
  bool stopping_ = false;
  bool refusing_wanted_ = false;
  bool refusing_applied_ = false;
  std::set<int> open_fds_;  // connections in use, shut down on stop or refuse
};

}  // namespace qtf::sim
