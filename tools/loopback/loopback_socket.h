// Plain blocking sockets on 127.0.0.1 (or an address inside a network namespace) for the
// simulator, the scripted test server and the delay proxy: listening, sending everything,
// receiving what comes, and waiting for the peer to leave.
//
//   const int listener = listen_on_loopback(0);          // a free port
//   const int port = bound_port(listener);
//   std::string buffer;
//   while (buffer.size() < wanted && receive_more(fd, buffer)) {}
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <string>
#include <string_view>

namespace qtf::loopback {

// A socket listening on 127.0.0.1:port (0: a free port); -1 when the port cannot be had.
// The backlog takes a burst of a few hundred connections at once, as the fault schedules make.
int listen_on_loopback(int port, int backlog = SOMAXCONN);

// The same on another IPv4 address (dotted), for a simulator inside a network namespace.
int listen_on(const std::string& address, int port, int backlog = SOMAXCONN);

// The local port fd is bound to; 0 on error.
int bound_port(int fd);

// Sends every byte unless the peer goes away; false then.
bool send_all(int fd, std::string_view data);

// Appends what the socket has to buffer, waiting at most timeout_ms (-1: for ever);
// false at the end of the stream, on error or on time-out.
bool receive_more(int fd, std::string& buffer, int timeout_ms = -1);

// Waits up to timeout (negative: for ever) for the peer to close its side, or for the
// socket to be shut down here; true when one of them happened. Bytes arriving meanwhile
// stay unread and do not end the wait.
bool wait_for_hangup(int fd, std::chrono::milliseconds timeout);

// Makes close(fd) reset the connection, so the peer sees ECONNRESET instead of an end.
void reset_on_close(int fd);

}  // namespace qtf::loopback
