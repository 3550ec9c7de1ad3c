/*
 * Opens IPv4 listening sockets, moves bytes over blocking ones and finds where a buffered HTTP
 * request ends. A reader alternates request_extent and receive_more on one buffer: there is no
 * extent until the head is complete, and each receive appends one chunk. The functions keep no
 * state between calls, and a descriptor returned by listen_on belongs to the caller.
 */
#include "loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "wire_text.h"

namespace qtf::loopback {
namespace {

// A length beyond this is treated as malformed, so the sum of positions cannot overflow.
constexpr std::size_t kMaxBodyBytes = std::size_t{1} << 30;

}  // namespace

int listen_on(const std::string& address, int port, int backlog) {
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, address.c_str(), &bound.sin_addr) != 1) return -1;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  // Lets the port be bound again while connections of an earlier listener still linger in
  // TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bind(fd, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 || listen(fd, backlog) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int listen_on_loopback(int port, int backlog) { return listen_on("127.0.0.1", port, backlog); }

int bound_port(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

bool send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    // Without MSG_NOSIGNAL a peer that has gone away would raise SIGPIPE, which by default ends
    // the process.
    const ssize_t sent = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

bool receive_more(int fd, std::string& buffer, int timeout_ms) {
  // A negative timeout skips poll, and recv then blocks until bytes, the end of the stream or an
  // error come.
  if (timeout_ms >= 0) {
    pollfd entry{fd, POLLIN, 0};
    int ready;
    while ((ready = poll(&entry, 1, timeout_ms)) < 0 && errno == EINTR) {
    }
    if (ready <= 0) return false;
  }
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(got));
    return true;
  }
}

std::optional<RequestExtent> request_extent(std::string_view buffer) {
  const std::size_t head_end = buffer.find("\r\n\r\n");
  if (head_end == std::string_view::npos) return std::nullopt;
  RequestExtent extent{.head_size = head_end};
  std::vector<std::string> header_lines = sim::split_lines(buffer.substr(0, head_end));
  header_lines.erase(header_lines.begin());  // the request line
  for (const char c : sim::header_value(header_lines, "Content-Length")) {
    // The size is checked before the next digit goes in, so it stays below 10 * (kMaxBodyBytes +
    // 1). "12" takes it from 0 to 1 to 12; an empty value runs no step and leaves 0.
    if (c < '0' || c > '9' || extent.body_size > kMaxBodyBytes) {
      extent.length_valid = false;
      return extent;
    }
    extent.body_size = extent.body_size * 10 + static_cast<std::size_t>(c - '0');
  }
  return extent;
}

}  // namespace qtf::loopback
