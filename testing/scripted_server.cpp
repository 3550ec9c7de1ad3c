/*
 * Plays scripted replies over real loopback sockets from one background thread. serve accepts a
 * connection, serve_connection reads and records a request and lets play send the answer, and the
 * connection is closed before the next is accepted. mutex_ guards the stop flag, the recorded
 * requests and the count of connections, which the test reads while the thread runs. FullListener
 * is separate: it accepts nothing, so that connecting to it hangs.
 */
#include "testing/scripted_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "loopback_socket.h"
#include "wire_text.h"

namespace qtf::testing {

namespace {

// Asks for port 0 and then reads back through port which one was bound.
int listen_on_loopback(int& port, int backlog = 16) {
  const int fd = loopback::listen_on_loopback(0, backlog);
  if (fd < 0) throw std::runtime_error("bind");
  port = loopback::bound_port(fd);
  return fd;
}

// Waits up to timeout_ms for fd to be readable.
bool readable(int fd, int timeout_ms) {
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, timeout_ms) > 0;
}

// The request's head and its Content-Length body, as far as they arrive; a client that
// falls silent for a while (one that speaks TLS, say) has sent all it will.
std::string read_request(int connection) {
  std::string received;
  for (;;) {
    const auto extent = sim::request_extent(received);
    if (extent && received.size() >= extent->total()) break;
    // The first bytes get a longer wait than the rest. Whatever came by then is returned, an empty
    // string if nothing did.
    if (!loopback::receive_more(connection, received, received.empty() ? 5000 : 300)) break;
  }
  return received;
}

// Two replies become two connections of one exchange each, so every connection closes after its
// answer.
std::vector<ConnectionScript> one_exchange_each(std::vector<ScriptedReply> replies) {
  std::vector<ConnectionScript> connections;
  for (ScriptedReply& reply : replies) connections.push_back({std::move(reply)});
  return connections;
}

}  // namespace

ScriptedServer::ScriptedServer(std::vector<ScriptedReply> replies)
    : ScriptedServer(one_exchange_each(std::move(replies)), 0) {}

// The unnamed int only tells this constructor from the public one. The listener has to exist
// before the thread starts, since serve uses it at once.
ScriptedServer::ScriptedServer(std::vector<ConnectionScript> connections, int)
    : connections_(std::move(connections)) {
  listener_ = listen_on_loopback(port_);
  thread_ = std::thread([this] { serve(); });
}

// The flag is set under the lock so that a pause cannot miss it, and the notification cuts that
// pause short. The listener is closed only after the join, as the thread may still be using its
// descriptor. A read_request under way runs to its own end first.
ScriptedServer::~ScriptedServer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  stopping_.notify_all();
  shutdown(listener_, SHUT_RDWR);
  thread_.join();
  close(listener_);
}

std::string ScriptedServer::url(std::string_view path, std::string_view host) const {
  return "http://" + std::string(host) + ":" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> ScriptedServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

int ScriptedServer::accepted_connections() const {
  std::lock_guard lock(mutex_);
  return accepted_;
}

bool ScriptedServer::pause(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  return !stopping_.wait_for(lock, duration, [this] { return stop_; });
}

void ScriptedServer::serve() {
  for (std::size_t next = 0;; ++next) {
    // Waits in slices of 50 ms, so that stop_ is noticed even when no client comes.
    while (!readable(listener_, 50)) {
      std::lock_guard lock(mutex_);
      if (stop_) return;
    }
    const int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) return;
    const ConnectionScript* script = nullptr;
    {
      std::lock_guard lock(mutex_);
      ++accepted_;
      // Beyond the script the pointer stays null and the connection is closed unread. It can be
      // used after the lock is released because connections_ does not change once the thread runs.
      if (next < connections_.size()) script = &connections_[next];
    }
    if (script != nullptr) serve_connection(connection, *script);
    close(connection);
  }
}

void ScriptedServer::serve_connection(int connection, const ConnectionScript& script) {
  for (std::size_t exchange = 0; exchange < script.size(); ++exchange) {
    if (exchange > 0 && !await_next_request(connection)) return;
    std::string request = read_request(connection);
    // A kept connection the client closed.
    if (request.empty() && exchange > 0) return;
    {
      // Recorded before the reply is played, so a client that has its answer finds its request in
      // requests(). A first request may be recorded empty, and is still answered.
      std::lock_guard lock(mutex_);
      requests_.push_back(std::move(request));
    }
    if (!play(connection, script[exchange], exchange + 1 == script.size())) return;
  }
}

bool ScriptedServer::await_next_request(int connection) {
  // At most 100 slices of 50 ms, about 5 s. A client's close also counts as readable; read_request
  // then returns an empty string.
  for (int waited_ms = 0; waited_ms < 5000; waited_ms += 50) {
    if (readable(connection, 50)) return true;
    std::lock_guard lock(mutex_);
    if (stop_) return false;
  }
  return false;
}

bool ScriptedServer::play(int connection, const ScriptedReply& reply, bool closes_after) {
  for (std::size_t i = 0; i < reply.size(); ++i) {
    const ReplyStep& step = reply[i];
    // The last bytes go out together with the close, so a client that has read them also
    // sees the connection closed and does not send its next request on it.
    const int cork = closes_after && i + 1 == reply.size() && step.pause_after.count() == 0 ? 1 : 0;
    // Set anew for each step: 1 holds back a partial segment until the close, 0 sends at once. A
    // last step with a pause is not corked, or its bytes would wait out the silence too.
    setsockopt(connection, IPPROTO_TCP, TCP_CORK, &cork, sizeof cork);
    for (int time = 0; time < step.times; ++time) {
      if (!loopback::send_all(connection, step.bytes)) return false;
      // The pause follows every repetition, the last one included: 3 times with 100 ms takes about
      // 300 ms.
      if (step.pause_after.count() > 0 && !pause(step.pause_after)) return false;
    }
  }
  return true;
}

FullListener::FullListener() {
  // A backlog of 0 keeps the queue as short as the kernel allows, so a few connections fill it.
  listener_ = listen_on_loopback(port_, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port_));
  // Never accepted, these fill the queue; the kernel then drops further attempts.
  for (int i = 0; i < 3; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Non-blocking, because a connect that finds the queue full would otherwise hang here.
    fcntl(fd, F_SETFL, O_NONBLOCK);
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    queued_.push_back(fd);
  }
  // Gives the handshakes time to finish, so that the queue is full before a test connects.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

FullListener::~FullListener() {
  for (int fd : queued_) close(fd);
  close(listener_);
}

std::string with_port(std::string expected, int port) {
  const std::string marker = "{port}";
  // The search goes on from the replaced spot; digits cannot form the marker again, so it ends.
  // With port 80, "{port}/{port}" becomes "80/80".
  for (auto at = expected.find(marker); at != std::string::npos; at = expected.find(marker, at)) {
    expected.replace(at, marker.size(), std::to_string(port));
  }
  return expected;
}

}  // namespace qtf::testing
