/*
 * Accepts connections on one thread and runs the handler for each on a thread of its own. Other
 * threads never touch the listening socket while the loop runs: they set a flag under mutex_ and
 * write to wake_pipe_, and the loop acts on it in its next round. Blocked handlers are freed by
 * shutting their sockets down, while closing is left to untrack_and_close().
 */
#include "loopback_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "loopback_socket.h"

namespace qtf::loopback {

LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler)) {}

LoopbackServer::~LoopbackServer() { stop(); }

int LoopbackServer::open_listener() const {
  const int fd = listen_on(options_.address, port_);
  const std::string& congestion = options_.congestion_control;
  if (fd >= 0 && !congestion.empty() &&
      setsockopt(fd, IPPROTO_TCP, TCP_CONGESTION, congestion.data(), static_cast<socklen_t>(congestion.size())) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool LoopbackServer::start(const ListenOptions& options) {
  if (running_) return true;
  options_ = options;
  port_ = options.port;
  const int fd = open_listener();
  if (fd < 0) return false;
  if (pipe2(wake_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    close(fd);
    return false;
  }
  // Keeps the port really bound, so that when port 0 was asked for, listening again after a
  // refusal gets the same port and not another free one.
  port_ = bound_port(fd);
  accepted_ = 0;
  {
    std::lock_guard lock(mutex_);
    listen_fd_ = fd;
    running_ = true;
    stopping_ = false;
    refusing_wanted_ = false;
    refusing_applied_ = false;
  }
  accept_thread_ = std::thread([this] { accept_loop(); });
  return true;
}

void LoopbackServer::stop() {
  {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    stopping_ = true;
    // Only shut down, not closed: this wakes a handler blocked on the socket, and the number stays
    // taken until its own thread closes it.
    for (const int fd : open_fds_) shutdown(fd, SHUT_RDWR);
  }
  refusing_changed_.notify_all();
  wake();
  // Joined without mutex_, which the loop and the finishing workers still need. The accept thread
  // goes first, as it alone adds to workers_.
  accept_thread_.join();
  for (Worker& worker : workers_) worker.thread.join();
  workers_.clear();
  std::lock_guard lock(mutex_);
  if (listen_fd_ >= 0) close(listen_fd_);
  listen_fd_ = -1;
  close(wake_pipe_[0]);
  close(wake_pipe_[1]);
  running_ = false;
}

void LoopbackServer::set_refusing(bool refusing) {
  std::unique_lock lock(mutex_);
  if (!running_) return;
  refusing_wanted_ = refusing;
  wake();
  refusing_changed_.wait(lock, [&] { return refusing_applied_ == refusing_wanted_ || stopping_; });
}

// Runs on the accept thread with mutex_ held, so the listener is never closed while poll() or
// accept4() is using it.
void LoopbackServer::apply_refusing_locked() {
  if (refusing_wanted_ == refusing_applied_) return;
  if (refusing_wanted_) {
    close(listen_fd_);
    listen_fd_ = -1;
    for (const int fd : open_fds_) shutdown(fd, SHUT_RDWR);
  } else {
    listen_fd_ = open_listener();
  }
  refusing_applied_ = refusing_wanted_;
  refusing_changed_.notify_all();
}

void LoopbackServer::wake() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = write(wake_pipe_[1], &byte, 1);
}

bool LoopbackServer::track(int fd) {
  std::lock_guard lock(mutex_);
  if (stopping_ || refusing_applied_) {
    close(fd);
    return false;
  }
  open_fds_.insert(fd);
  return true;
}

void LoopbackServer::untrack_and_close(int fd) {
  std::lock_guard lock(mutex_);
  open_fds_.erase(fd);
  close(fd);
}

void LoopbackServer::accept_loop() {
  for (;;) {
    int listen_fd = -1;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      apply_refusing_locked();
      listen_fd = listen_fd_;
    }
    reap_finished_workers();
    // While refusing, listen_fd is -1, which poll() skips, so only the wake pipe can end the wait.
    pollfd polled[2] = {{wake_pipe_[0], POLLIN, 0}, {listen_fd, POLLIN, 0}};
    if (poll(polled, 2, -1) < 0 && errno != EINTR) return;
    if (polled[0].revents & POLLIN) {
      char drained[64];
      // Emptied until the non-blocking read fails; a byte left behind would make every later
      // poll() return at once.
      while (read(wake_pipe_[0], drained, sizeof drained) > 0) {
      }
    }
    if (!(polled[1].revents & POLLIN)) continue;
    const int fd = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    // track() has already closed a socket it turns away, and such a connection gets no number.
    if (fd < 0 || !track(fd)) continue;
    // Small answers leave at once, as a real server's would.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const std::size_t connection = accepted_++;
    auto done = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back({std::thread([this, fd, connection, done] {
                          handler_(fd, connection);
                          untrack_and_close(fd);
                          *done = true;
                        }),
                        done});
  }
}

// Joins only threads that have set done, their last step, so the accept loop is not held up by a
// running handler.
void LoopbackServer::reap_finished_workers() {
  workers_.remove_if([](Worker& worker) {
    if (!*worker.done) return false;
    worker.thread.join();
    return true;
  });
}

}  // namespace qtf::loopback
