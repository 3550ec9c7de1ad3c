/*
 * Runs a TCP listener on one accept thread and one worker thread per connection; each worker reads
 * requests, records them and plays the scenario's fault or the service's answer. Listener and
 * connection bookkeeping is guarded by mutex_, the scenario and the records by state_.mutex, and
 * the two are not held together here. Once started, the accept thread alone opens or closes the
 * listener until stop() has joined it. Other threads therefore set a flag and wake it through a
 * pipe.
 */
#include "site_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "gzip_body.h"
#include "loopback_socket.h"
#include "site_pages.h"
#include "site_service.h"
#include "wire_text.h"

namespace qtf::sim {

using loopback::send_all;

struct SiteServer::Request {
  RecordedRequest recorded;
  bool client_wants_close = false;
};

namespace {

// Checked while the head is still incomplete, so it does not limit the body.
constexpr std::size_t kMaxHeadBytes = 1 << 20;
using namespace std::string_view_literals;
// The sv suffix keeps the zero bytes; a view made from a plain literal would end at the first one.
constexpr std::string_view kGarbage = "\x15\x03\x01\x00\x02\x02\x0a\xff\xfe not a web server \x00\x01\r\n\r\n"sv;

// Finds a substring, not a list item: "Keep-Alive, Close" contains "close". Adding on the left of
// the comparison avoids an unsigned wrap when word is longer than text.
bool contains_ignoring_case(std::string_view text, std::string_view word) {
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    if (equals_ignoring_case(text.substr(i, word.size()), word)) return true;
  }
  return false;
}

// A fault's own page, in the service's usual charset.
ServiceAnswer gbk_page(int status, std::string body) {
  return {.status = status, .content_type = "text/html; charset=gb2312", .body = std::move(body)};
}

// Only changes the answer. It must run before answer_head, which takes Content-Length from the
// body's size.
void send_gzipped(ServiceAnswer& answer, std::string gzip_body) {
  answer.body = std::move(gzip_body);
  answer.headers.emplace_back("Content-Encoding", "gzip");
  answer.headers.emplace_back("Vary", "Accept-Encoding");
}

}  // namespace

SiteServer::SiteServer(SimState& state) : state_(state) {}

SiteServer::~SiteServer() { stop(); }

// Binds port_, which after the first start holds the real port, so reopening after a refusal gets
// the same number. A listener that cannot take the congestion control is closed and reported as
// -1.
int SiteServer::open_listener() {
  const int fd = loopback::listen_on(listen_options_.address, port_);
  const std::string& congestion = listen_options_.congestion_control;
  if (fd >= 0 && !congestion.empty() &&
      setsockopt(fd, IPPROTO_TCP, TCP_CONGESTION, congestion.data(), static_cast<socklen_t>(congestion.size())) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool SiteServer::start(const ListenOptions& options) {
  if (running_) return true;
  listen_options_ = options;
  port_ = options.port;
  const int fd = open_listener();
  if (fd < 0) return false;
  // Non-blocking, so that draining the pipe ends when it is empty and wake() cannot hang on a full
  // one.
  if (pipe2(wake_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    close(fd);
    return false;
  }
  port_ = loopback::bound_port(fd);
  {
    std::lock_guard lock(mutex_);
    listen_fd_ = fd;
    running_ = true;
    stopping_ = false;
    // The listener has just been opened, so no refusal is in force yet; the next call closes it
    // again if set_refusing(true) came before start().
    refusing_applied_ = false;
    apply_refusing_locked();
  }
  accept_thread_ = std::thread([this] { accept_loop(); });
  return true;
}

// Order matters: flag and shut down under the lock, then release it, because workers need mutex_
// to finish. The accept thread is joined first, since until then it may still add workers.
void SiteServer::stop() {
  {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    stopping_ = true;
    // Shutdown ends a blocked read but leaves the descriptor to its worker, which closes it.
    for (const int fd : open_fds_) shutdown(fd, SHUT_RDWR);
  }
  changed_.notify_all();
  wake();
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

// Before start() the wish is only stored. Otherwise the wait releases mutex_ so the accept thread
// can apply it, and stop() also ends the wait.
void SiteServer::set_refusing(bool refusing) {
  std::unique_lock lock(mutex_);
  refusing_wanted_ = refusing;
  if (!running_) return;
  wake();
  changed_.wait(lock, [&] { return refusing_applied_ == refusing_wanted_ || stopping_; });
}

// Needs mutex_ held. It runs in start() before the thread exists, or on the accept thread between
// polls, so the listener is not closed under a running poll.
void SiteServer::apply_refusing_locked() {
  if (refusing_wanted_ == refusing_applied_) return;
  if (refusing_wanted_) {
    close(listen_fd_);
    listen_fd_ = -1;
    for (const int fd : open_fds_) shutdown(fd, SHUT_RDWR);
  } else {
    listen_fd_ = open_listener();
  }
  refusing_applied_ = refusing_wanted_;
  changed_.notify_all();
}

// A failed write can be ignored when the pipe is full: the bytes already in it will wake the poll.
void SiteServer::wake() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = write(wake_pipe_[1], &byte, 1);
}

void SiteServer::accept_loop() {
  for (;;) {
    int listen_fd = -1;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      apply_refusing_locked();
      listen_fd = listen_fd_;
    }
    // Joins workers that have finished, so the list does not grow with each connection. The flag
    // is the last thing a worker sets, which keeps the join short.
    workers_.remove_if([](Worker& worker) {
      if (!*worker.done) return false;
      worker.thread.join();
      return true;
    });
    // While refusing, listen_fd is -1; poll skips negative descriptors, so only the pipe can wake
    // the loop.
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
    // A stop that began after the accept is caught here; no worker owns the descriptor yet, so it
    // is closed on the spot.
    if (!track(fd)) {
      close(fd);
      continue;
    }
    const int on = 1;
    // Sends small writes at once, so trickled single bytes are not held back and merged.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::size_t connection = 0;
    {
      std::lock_guard lock(state_.mutex);
      connection = state_.accepted_connections++;
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back({std::thread([this, fd, connection, done] {
                          serve_connection(fd, connection);
                          *done = true;
                        }),
                        done});
  }
}

// Test and insertion share one lock, so a stop or refusal either finds fd in the set or turns it
// away.
bool SiteServer::track(int fd) {
  std::lock_guard lock(mutex_);
  if (stopping_ || refusing_applied_) return false;
  open_fds_.insert(fd);
  return true;
}

void SiteServer::untrack_and_close(int fd) {
  // Closed under the lock so stop() never shuts down a number reused meanwhile.
  std::lock_guard lock(mutex_);
  open_fds_.erase(fd);
  close(fd);
}

// The request is recorded before it is answered, so whoever has the answer can already find the
// record. The buffer outlives each request because it may hold the start of the next one.
void SiteServer::serve_connection(int fd, std::size_t connection) {
  std::string buffer;
  Request request;
  request.recorded.connection = connection;
  while (read_request(fd, buffer, request)) {
    {
      std::lock_guard lock(state_.mutex);
      state_.requests.push_back(request.recorded);
    }
    state_.request_recorded.notify_all();
    if (!answer(fd, request)) break;
  }
  untrack_and_close(fd);
}

// False means close without recording: the client left, the head grew too long, or the body length
// is unusable.
bool SiteServer::read_request(int fd, std::string& buffer, Request& request) {
  std::optional<loopback::RequestExtent> extent;
  while (!(extent = loopback::request_extent(buffer))) {
    if (buffer.size() > kMaxHeadBytes || !loopback::receive_more(fd, buffer)) return false;
  }
  std::vector<std::string> lines = split_lines(std::string_view(buffer).substr(0, extent->head_size));
  request.recorded.request_line = lines.front();
  request.recorded.header_lines.assign(lines.begin() + 1, lines.end());
  const auto& headers = request.recorded.header_lines;

  // The client never sends chunked bodies; a body is what Content-Length says.
  if (!extent->length_valid || !header_value(headers, "Transfer-Encoding").empty()) return false;
  // A client that sent this header may hold its body back until it gets the interim answer.
  if (buffer.size() < extent->total() && contains_ignoring_case(header_value(headers, "Expect"), "100-continue")) {
    if (!send_all(fd, "HTTP/1.1 100 Continue\r\n\r\n")) return false;
  }
  while (buffer.size() < extent->total()) {
    if (!loopback::receive_more(fd, buffer)) return false;
  }
  request.recorded.received_at = std::chrono::steady_clock::now();
  // The 4 skips the empty line: with a 60-byte head the body starts at byte 64.
  request.recorded.body = buffer.substr(extent->head_size + 4, extent->body_size);
  buffer.erase(0, extent->total());

  const std::string connection = header_value(headers, "Connection");
  // HTTP/1.0 closes unless keep-alive is asked for; later versions stay open unless close is.
  const bool http10 = request.recorded.request_line.ends_with("HTTP/1.0");
  request.client_wants_close = contains_ignoring_case(connection, "close") ||
                               (http10 && !contains_ignoring_case(connection, "keep-alive"));
  return true;
}

void SiteServer::trickle(int fd, std::string_view start, const std::function<std::string(std::size_t)>& piece,
                         std::chrono::milliseconds delay) {
  if (!send_all(fd, start)) return;
  for (std::size_t n = 0; wait_unless_stopping(delay) && send_all(fd, piece(n)); ++n) {
  }
}

// True when the whole delay has passed. Other notifications on changed_ do not cut it short,
// because the predicate looks at stopping_ alone.
bool SiteServer::wait_unless_stopping(std::chrono::milliseconds delay) {
  std::unique_lock lock(mutex_);
  return !changed_.wait_for(lock, delay, [&] { return stopping_; });
}

// Sends the answer to one request; false when the connection is to be closed.
bool SiteServer::answer(int fd, const Request& request) {
  // Works on a copy, so sending and waiting happen without the lock and a scenario change cannot
  // mix into this answer.
  Scenario scenario;
  Fault fault = Fault::kNone;
  {
    std::lock_guard lock(state_.mutex);
    scenario = state_.scenario;
    if (request.recorded.target().starts_with(scenario.fault_path)) fault = scenario.fault;
    Scenario& live = state_.scenario;
    // With fault_count 2, two matching requests play the fault; the second clears it for later
    // ones but still plays its own copy. A count of 0 leaves the fault on.
    if (fault != Fault::kNone && live.fault_count > 0 && --live.fault_count == 0) live.fault = Fault::kNone;
  }
  const bool head_only = request.recorded.method() == "HEAD";
  const Framing framing = request.client_wants_close ? Framing::kLengthThenClose : Framing::kLengthKeepOpen;
  std::vector<std::string> header_lines = scenario.extra_header_lines;
  for (const auto& [path, lines] : scenario.header_lines_by_path) {
    if (request.recorded.target().starts_with(path)) header_lines.insert(header_lines.end(), lines.begin(), lines.end());
  }

  ServiceAnswer answer;
  switch (fault) {
    case Fault::kRefuse:
    case Fault::kEmptyReply:
      return false;
    case Fault::kCloseAfterPost:
      // The post is already recorded, but the service never handles it, so no task is taken.
      if (request.recorded.method() == "POST") return false;
      answer = answer_request(state_, request.recorded);
      break;
    case Fault::kGarbage:
      send_all(fd, kGarbage);
      return false;
    case Fault::kStatus500:
      answer = gbk_page(500, "<html><body><h1>500 Internal Server Error</h1></body></html>");
      break;
    case Fault::kHugePage:
      answer = gbk_page(200, huge_page(scenario.huge_page_bytes));
      break;
    case Fault::kDelay:
      if (!wait_unless_stopping(scenario.delay)) return false;
      answer = answer_request(state_, request.recorded);
      break;
    case Fault::kCompressionBomb:
      answer = gbk_page(200, "");
      send_gzipped(answer, compression_bomb());
      break;
    case Fault::kCorruptGzip:
      answer = answer_request(state_, request.recorded);
      send_gzipped(answer, corrupt_gzip(answer.body));
      break;
    case Fault::kTrickle:
    case Fault::kTrickleHead:
    case Fault::kDropMidBody:
    // These get the normal answer; the first three differ only in how it is sent below.
    case Fault::kNone:
      answer = answer_request(state_, request.recorded);
      break;
  }
  if (fault != Fault::kCompressionBomb && fault != Fault::kCorruptGzip && scenario.compress &&
      !answer.body.empty() && accepts_gzip(request.recorded.header("Accept-Encoding"))) {
    send_gzipped(answer, gzip_compressed(answer.body));
  }

  if (fault == Fault::kTrickle) {
    // The single space keeps the modulo below from dividing by zero. A 3-byte body repeats: piece
    // 4 is byte 1.
    const std::string& body = answer.body.empty() ? std::string(" ") : answer.body;
    trickle(fd, answer_head(answer, header_lines, Framing::kUntilClose),
            [&](std::size_t n) { return std::string(1, body[n % body.size()]); }, scenario.delay);
    return false;
  }
  const std::string head = answer_head(answer, header_lines, framing);
  if (fault == Fault::kTrickleHead) {
    // The answer's own lines first, then made-up ones, never the empty line that ends a head.
    const std::vector<std::string> lines = split_lines(std::string_view(head).substr(0, head.size() - 4));
    trickle(fd, "", [&](std::size_t n) {
      return (n < lines.size() ? lines[n] : "X-Trickle: " + std::to_string(n)) + "\r\n";
    }, scenario.delay);
    return false;
  }
  if (fault == Fault::kDropMidBody) {
    send_all(fd, head);
    // The head announced the full length, so a 101-byte body stops after 50 bytes.
    send_all(fd, std::string_view(answer.body).substr(0, answer.body.size() / 2));
    return false;
  }
  // A HEAD answer keeps the Content-Length of the body it leaves out.
  return send_all(fd, head) && (head_only || send_all(fd, answer.body)) && framing == Framing::kLengthKeepOpen;
}

}  // namespace qtf::sim
