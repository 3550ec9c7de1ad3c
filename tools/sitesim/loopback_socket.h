// Plain blocking sockets on 127.0.0.1 (or an address inside a network namespace) for the
// simulator, the scripted test server and the delay proxy: listening, sending everything,
// receiving what comes, and finding where a request ends.
//
//   const int listener = listen_on_loopback(0);          // a free port
//   const int port = bound_port(listener);
//   std::string buffer;
//   while (!request_extent(buffer) && receive_more(fd, buffer)) {}
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qtf::loopback {

// A socket listening on 127.0.0.1:port (0: a free port); -1 when the port cannot be had.
int listen_on_loopback(int port, int backlog = 128);

// The same on another IPv4 address (dotted), for a simulator inside a network namespace.
int listen_on(const std::string& address, int port, int backlog = 128);

// The local port fd is bound to; 0 on error.
int bound_port(int fd);

// Sends every byte unless the peer goes away; false then.
bool send_all(int fd, std::string_view data);

// Appends what the socket has to buffer, waiting at most timeout_ms (-1: for ever);
// false at the end of the stream, on error or on time-out.
bool receive_more(int fd, std::string& buffer, int timeout_ms = -1);

// Where the request at the start of a buffer lies: its head (request line and header
// lines, without the empty line) and the body its Content-Length announces.
struct RequestExtent {
  std::size_t head_size = 0;   // the head's bytes; the body starts 4 bytes later
  std::size_t body_size = 0;
  bool length_valid = true;    // false: Content-Length is not a plain decimal number
  std::size_t total() const { return head_size + 4 + body_size; }
};

// The extent of the request at the start of buffer; nullopt while its head is incomplete.
std::optional<RequestExtent> request_extent(std::string_view buffer);

}  // namespace qtf::loopback
