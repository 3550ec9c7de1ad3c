/*
 * Accepts loopback connections on one thread and serves each on its own, where requests are read,
 * recorded and answered in turn. An answer is either made here, for some faults, or fetched from
 * the service port over a fresh connection and given a new head. mutex_ guards the flags, the
 * listening socket and open_fds_, while the scenario and the request record sit under the separate
 * state_.mutex. Other threads steer the accept thread by setting a flag and writing to the wake
 * pipe, and blocked workers are released by shutting their sockets down.
 */
#include "request_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "site_pages.h"
#include "wire_text.h"

namespace qtf::sim {

struct RequestRelay::Request {
  RecordedRequest recorded;
  // Worked out from the Connection header and the HTTP version; it decides both the Connection
  // line of the answer and whether the loop reads on.
  bool client_wants_close = false;
};

namespace {

// Checked only while the empty line has not been found, so a head that arrives complete in one
// chunk may exceed it slightly.
constexpr std::size_t kMaxHeadBytes = 1 << 20;
constexpr std::size_t kMaxBodyBytes = std::size_t{1} << 30;
using namespace std::string_view_literals;
// The sv suffix keeps the embedded NUL bytes; built from a plain char pointer, the view would end
// at the first one.
constexpr std::string_view kGarbage = "\x15\x03\x01\x00\x02\x02\x0a\xff\xfe not a web server \x00\x01\r\n\r\n"sv;

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  return address;
}

int open_listener(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  // Needed to take the same port again after a refusing phase, when closed connections may still
  // be in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address = loopback(port);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 128) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int bound_port(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

bool send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t sent = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Appends what the socket has to buffer; false at the end of the stream or on error.
bool receive_more(int fd, std::string& buffer) {
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(got));
    return true;
  }
}

// Without a line break the whole block is one line, so even an empty block yields one empty line
// and lines.front() is valid for callers.
std::vector<std::string> split_lines(std::string_view block) {
  std::vector<std::string> lines;
  for (;;) {
    const std::size_t end = block.find("\r\n");
    lines.emplace_back(block.substr(0, end));
    if (end == std::string_view::npos) return lines;
    block.remove_prefix(end + 2);
  }
}

bool contains_ignoring_case(std::string_view text, std::string_view word) {
  // Adding word.size() to i, rather than subtracting it from text.size(), avoids unsigned
  // wrap-around when the word is longer than the text.
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    if (equals_ignoring_case(text.substr(i, word.size()), word)) return true;
  }
  return false;
}

bool starts_with_name(std::string_view line, std::string_view name) {
  // The size test protects the index, and the colon must follow the name directly: "Connection:
  // close" matches "Connection", "Connection-Id: 1" does not.
  return line.size() > name.size() && line[name.size()] == ':' &&
         equals_ignoring_case(line.substr(0, name.size()), name);
}

// The end of every answer's head: the scenario's extra lines, the relay's own
// connection line, the empty line.
std::string head_ending(const Scenario& scenario, bool close) {
  std::string out;
  for (const std::string& line : scenario.extra_header_lines) out += line + "\r\n";
  if (close) out += "Connection: close\r\n";
  return out + "\r\n";
}

// Answer bytes of the relay's own: status line, content headers, extra lines, body.
std::string relay_answer(std::string_view status_line, std::string_view body, bool head_only,
                         const Scenario& scenario, bool close) {
  // Content-Length gives the full body size even when head_only leaves the body out, as an answer
  // to HEAD may.
  std::string out(status_line);
  out += "\r\nContent-Type: text/html; charset=gb2312\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  out += head_ending(scenario, close);
  if (!head_only) out += body;
  return out;
}

// The head of the service's answer with its connection headers replaced by the relay's
// own and the scenario's extra lines added; body_start is where the body begins in raw.
std::string adapted_head(const std::string& raw, const Scenario& scenario, bool close, std::size_t& body_start) {
  const std::size_t head_end = raw.find("\r\n\r\n");
  // An answer without a complete head passes through unchanged: all of it counts as head, and
  // body_start at the end leaves an empty body.
  if (head_end == std::string::npos) {
    body_start = raw.size();
    return raw;
  }
  body_start = head_end + 4;
  std::string head;
  for (const std::string& line : split_lines(std::string_view(raw).substr(0, head_end))) {
    if (starts_with_name(line, "Connection") || starts_with_name(line, "Keep-Alive")) continue;
    head += line + "\r\n";
  }
  return head + head_ending(scenario, close);
}

}  // namespace

RequestRelay::RequestRelay(SimState& state, int service_port) : state_(state), service_port_(service_port) {}

RequestRelay::~RequestRelay() { stop(); }

bool RequestRelay::start(int port) {
  // A second start changes nothing: the relay stays on its present port, whatever port is asked
  // for.
  if (running_) return true;
  const int fd = open_listener(port);
  if (fd < 0) return false;
  // Non-blocking at both ends: draining stops when the pipe is empty, and wake() never blocks on a
  // full one, where unread bytes already guarantee a wake-up.
  if (pipe2(wake_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    close(fd);
    return false;
  }
  // Read back from the socket because port may be 0, and kept because listening again after a
  // refusal must use the same number.
  port_ = bound_port(fd);
  {
    std::lock_guard lock(mutex_);
    listen_fd_ = fd;
    running_ = true;
    stopping_ = false;
    refusing_applied_ = false;
    // Honours a set_refusing(true) made before start: the new listener is closed again at once,
    // with port_ already known.
    apply_refusing_locked();
  }
  accept_thread_ = std::thread([this] { accept_loop(); });
  return true;
}

void RequestRelay::stop() {
  {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    stopping_ = true;
    // Shutdown wakes a worker blocked in recv or send but leaves the descriptor open, since the
    // worker itself still has to close it.
    for (const int fd : open_fds_) shutdown(fd, SHUT_RDWR);
  }
  changed_.notify_all();
  wake();
  // The accept thread goes first because it alone adds to workers_ until then. No lock is held
  // while joining, as the workers need mutex_ to untrack their sockets.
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

void RequestRelay::set_refusing(bool refusing) {
  std::unique_lock lock(mutex_);
  refusing_wanted_ = refusing;
  // With no accept thread to apply it, the wish is only stored and the next start() picks it up.
  if (!running_) return;
  wake();
  // The wait releases mutex_, which the accept thread needs to apply the change; stopping_ ends
  // the wait when that thread may already be leaving.
  changed_.wait(lock, [&] { return refusing_applied_ == refusing_wanted_ || stopping_; });
}

// Call with mutex_ held. Once the relay runs, only the accept thread calls this, so the listening
// socket is never closed while that thread polls it.
void RequestRelay::apply_refusing_locked() {
  if (refusing_wanted_ == refusing_applied_) return;
  if (refusing_wanted_) {
    close(listen_fd_);
    listen_fd_ = -1;
    for (const int fd : open_fds_) shutdown(fd, SHUT_RDWR);
  } else {
    listen_fd_ = open_listener(port_);
  }
  refusing_applied_ = refusing_wanted_;
  changed_.notify_all();
}

void RequestRelay::wake() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = write(wake_pipe_[1], &byte, 1);
}

void RequestRelay::accept_loop() {
  for (;;) {
    int listen_fd = -1;
    {
      // Flags are looked at before every poll; a change made after this block has written to the
      // pipe, so the poll below returns at once.
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      apply_refusing_locked();
      listen_fd = listen_fd_;
    }
    // Only workers that have set done are joined, so this does not wait for a live connection. It
    // keeps finished threads from piling up until stop().
    workers_.remove_if([](Worker& worker) {
      if (!*worker.done) return false;
      worker.thread.join();
      return true;
    });
    // While refusing, listen_fd is -1; poll skips negative descriptors and reports no events for
    // them, leaving only the pipe to wake the loop.
    pollfd polled[2] = {{wake_pipe_[0], POLLIN, 0}, {listen_fd, POLLIN, 0}};
    if (poll(polled, 2, -1) < 0 && errno != EINTR) return;
    if (polled[0].revents & POLLIN) {
      char drained[64];
      while (read(wake_pipe_[0], drained, sizeof drained) > 0) {
      }
    }
    if (!(polled[1].revents & POLLIN)) continue;
    const int fd = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    if (!track(fd)) {
      close(fd);
      continue;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto done = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back({std::thread([this, fd, done] {
                          serve_connection(fd);
                          *done = true;
                        }),
                        done});
  }
}

bool RequestRelay::track(int fd) {
  std::lock_guard lock(mutex_);
  // A socket registered after the shutdown sweep of stop() or a refusal would be missed by it, and
  // its worker could block for ever; hence the refusal under the same lock.
  if (stopping_ || refusing_applied_) return false;
  open_fds_.insert(fd);
  return true;
}

void RequestRelay::untrack_and_close(int fd) {
  // Closed under the lock so stop() never shuts down a number reused meanwhile.
  std::lock_guard lock(mutex_);
  open_fds_.erase(fd);
  close(fd);
}

void RequestRelay::serve_connection(int fd) {
  // Lives as long as the connection, because one receive may bring the start of the next request
  // as well.
  std::string buffer;
  Request request;
  while (read_request(fd, buffer, request)) {
    {
      std::lock_guard lock(state_.mutex);
      // Recorded before it is answered, so a client that has its answer can count on the request
      // being in the record.
      state_.requests.push_back(request.recorded);
    }
    state_.request_recorded.notify_all();
    if (!answer(fd, request)) break;
  }
  untrack_and_close(fd);
}

bool RequestRelay::read_request(int fd, std::string& buffer, Request& request) {
  std::size_t head_end;
  while ((head_end = buffer.find("\r\n\r\n")) == std::string::npos) {
    if (buffer.size() > kMaxHeadBytes || !receive_more(fd, buffer)) return false;
  }
  std::vector<std::string> lines = split_lines(std::string_view(buffer).substr(0, head_end));
  request.recorded.request_line = lines.front();
  request.recorded.header_lines.assign(lines.begin() + 1, lines.end());
  const auto& headers = request.recorded.header_lines;

  // The client never sends chunked bodies; a body is what Content-Length says.
  if (!header_value(headers, "Transfer-Encoding").empty()) return false;
  const std::string length_text = header_value(headers, "Content-Length");
  std::size_t length = 0;
  for (const char c : length_text) {
    // Tested before each digit is added, which bounds length to about ten times kMaxBodyBytes. No
    // header means no digits and a length of 0.
    if (c < '0' || c > '9' || length > kMaxBodyBytes) return false;
    length = length * 10 + static_cast<std::size_t>(c - '0');
  }
  // The 4 is the "\r\n\r\n" after the head: a head of 100 bytes and a body of 20 end at 124.
  const std::size_t request_end = head_end + 4 + length;
  // The interim answer goes out only while body bytes are outstanding, since a client using Expect
  // may hold them back until it comes.
  if (buffer.size() < request_end && contains_ignoring_case(header_value(headers, "Expect"), "100-continue")) {
    if (!send_all(fd, "HTTP/1.1 100 Continue\r\n\r\n")) return false;
  }
  while (buffer.size() < request_end) {
    if (!receive_more(fd, buffer)) return false;
  }
  request.recorded.received_at = std::chrono::steady_clock::now();
  request.recorded.body = buffer.substr(head_end + 4, length);
  // Bytes past this request stay in the buffer as the start of the next one.
  buffer.erase(0, request_end);

  const std::string connection = header_value(headers, "Connection");
  // HTTP/1.0 closes unless keep-alive is asked for; otherwise the connection stays open unless
  // "close" is named.
  const bool http10 = request.recorded.request_line.ends_with("HTTP/1.0");
  request.client_wants_close = contains_ignoring_case(connection, "close") ||
                               (http10 && !contains_ignoring_case(connection, "keep-alive"));
  return true;
}

bool RequestRelay::wait_unless_stopping(std::chrono::milliseconds delay) {
  std::unique_lock lock(mutex_);
  // The predicate makes other notifications, such as a refusal being applied, continue the wait;
  // only stopping_ cuts it short, and the result is then false.
  return !changed_.wait_for(lock, delay, [&] { return stopping_; });
}

// Sends the answer to one request; false when the connection is to be closed.
bool RequestRelay::answer(int fd, const Request& request) {
  Scenario scenario;
  {
    std::lock_guard lock(state_.mutex);
    // Copied so that the delay and the sending below run without the lock, and one answer sees one
    // consistent scenario.
    scenario = state_.scenario;
  }
  const bool close_after = request.client_wants_close;
  const bool head_only = request.recorded.method() == "HEAD";
  Fault fault = Fault::kNone;
  if (request.recorded.target().starts_with(scenario.fault_path)) fault = scenario.fault;

  switch (fault) {
    case Fault::kRefuse:
    case Fault::kEmptyReply:
      return false;
    case Fault::kGarbage:
      send_all(fd, kGarbage);
      return false;
    case Fault::kStatus500:
      // True, meaning read another request, needs both a complete send and a client that did not
      // ask to close.
      return send_all(fd, relay_answer("HTTP/1.1 500 Internal Server Error",
                                       "<html><body><h1>500 Internal Server Error</h1></body></html>",
                                       head_only, scenario, close_after)) &&
             !close_after;
    case Fault::kHugePage:
      return send_all(fd, relay_answer("HTTP/1.1 200 OK", huge_page(scenario.huge_page_bytes), head_only,
                                       scenario, close_after)) &&
             !close_after;
    case Fault::kDelay:
      if (!wait_unless_stopping(scenario.delay)) return false;
      break;
    case Fault::kDropMidBody:
    case Fault::kNone:
      break;
  }

  const std::string raw = forward(request);
  if (raw.empty()) return false;
  std::size_t body_start = 0;
  const std::string head = adapted_head(raw, scenario, close_after, body_start);
  std::string_view body = std::string_view(raw).substr(body_start);
  if (fault == Fault::kDropMidBody) {
    send_all(fd, head);
    // The head still announces the service's full length, so of a 1000-byte body the client gets
    // 500 and then the end of the stream.
    send_all(fd, body.substr(0, body.size() / 2));
    return false;
  }
  return send_all(fd, head) && send_all(fd, body) && !close_after;
}

// The service's raw answer to the request, or "" when it cannot be had.
std::string RequestRelay::forward(const Request& request) {
  const RecordedRequest& r = request.recorded;
  // One service connection per request: the relay alone decides about keep-alive.
  // Accept-Encoding goes too, so pages come back as the bytes the scenario holds.
  std::string out = r.request_line + "\r\n";
  for (const std::string& line : r.header_lines) {
    if (starts_with_name(line, "Connection") || starts_with_name(line, "Keep-Alive") ||
        starts_with_name(line, "Accept-Encoding") || starts_with_name(line, "Expect")) {
      continue;
    }
    out += line + "\r\n";
  }
  out += "Connection: close\r\n\r\n" + r.body;

  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  // Registered before connecting, so stop() or a refusal can also break off a wait for the
  // service.
  if (!track(fd)) {
    close(fd);
    return {};
  }
  sockaddr_in address = loopback(service_port_);
  std::string answer;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && send_all(fd, out)) {
    // The request asked the service to close, so the end of the stream marks the end of the answer
    // and no length need be parsed.
    while (receive_more(fd, answer)) {
    }
  }
  untrack_and_close(fd);
  return answer;
}

}  // namespace qtf::sim
