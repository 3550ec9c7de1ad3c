/*
 * Runs one accept thread that gives each connection a worker thread, and can bring them all down
 * again. The mutex guards the stopping flag and the set of open sockets, which stop() shuts down
 * to unblock the workers. The worker list has no lock: the accept thread owns it until stop() has
 * joined that thread.
 */
#include "loopback_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "loopback_socket.h"

namespace qtf::proxy {

LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler)) {}

LoopbackServer::~LoopbackServer() { stop(); }

bool LoopbackServer::start() {
  listen_fd_ = loopback::listen_on_loopback(0);
  if (listen_fd_ < 0) return false;
  port_ = loopback::bound_port(listen_fd_);
  accept_thread_ = std::thread([this] { accept_loop(); });
  return true;
}

void LoopbackServer::stop() {
  {
    // Flag and shutdowns share one lock, so a socket is either in the set and shut down here or
    // refused later by track(). The lock must be released before the joins, since workers take it
    // in untrack_and_close().
    std::lock_guard lock(mutex_);
    if (stopping_ || listen_fd_ < 0) return;
    stopping_ = true;
    for (int fd : open_fds_) shutdown(fd, SHUT_RDWR);
  }
  // Wakes the blocked accept.
  shutdown(listen_fd_, SHUT_RDWR);
  accept_thread_.join();
  for (Worker& worker : workers_) worker.thread.join();
  workers_.clear();
  close(listen_fd_);
}

bool LoopbackServer::track(int fd) {
  std::lock_guard lock(mutex_);
  if (stopping_) {
    close(fd);
    return false;
  }
  open_fds_.insert(fd);
  return true;
}

void LoopbackServer::untrack_and_close(int fd) {
  // Erasing and closing under one lock keeps stop() from shutting down a descriptor number that
  // has since been reused.
  std::lock_guard lock(mutex_);
  open_fds_.erase(fd);
  close(fd);
}

void LoopbackServer::accept_loop() {
  for (;;) {
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      continue;
    }
    if (!track(fd)) return;
    // Small answers leave at once, as the upstream's would.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ++accepted_;
    reap_finished_workers();
    auto done = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back({std::thread([this, fd, done] {
                          handler_(fd);
                          untrack_and_close(fd);
                          *done = true;
                        }),
                        done});
  }
}

// Without this, finished threads would pile up unjoined until stop(). A worker sets done as its
// last step, so the join hardly waits.
void LoopbackServer::reap_finished_workers() {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (*it->done) {
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace qtf::proxy
