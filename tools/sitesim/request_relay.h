// The simulator's public socket: a small TCP relay in front of SiteService. It reads
// each request off the wire, records it exactly as it arrived (request line, header
// lines in order, body), applies the scenario's fault, and otherwise forwards it to
// the service and returns the answer with the scenario's extra header lines added.
// A thread per connection; keep-alive connections carry any number of requests.
//
//   RequestRelay relay(state, service_port);
//   relay.start(0);            // 127.0.0.1, free port
//   relay.port();
#pragma once

#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "sim_state.h"

namespace qtf::sim {

class RequestRelay {
 public:
  RequestRelay(SimState& state, int service_port);
  ~RequestRelay();
  RequestRelay(const RequestRelay&) = delete;
  RequestRelay& operator=(const RequestRelay&) = delete;

  // Listens on 127.0.0.1:port (0: a free port); false when the port cannot be had.
  bool start(int port);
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

  void accept_loop();
  void apply_refusing_locked();
  void serve_connection(int fd);
  bool read_request(int fd, std::string& buffer, Request& request);
  bool answer(int fd, const Request& request);
  std::string forward(const Request& request);
  bool wait_unless_stopping(std::chrono::milliseconds delay);
  bool track(int fd);
  void untrack_and_close(int fd);
  void wake();

  SimState& state_;
  const int service_port_;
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
  std::set<int> open_fds_;  // client and service sockets in use, shut down on stop or refuse
};

}  // namespace qtf::sim
