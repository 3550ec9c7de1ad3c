// Plain TCP sockets on 127.0.0.1 for the delay proxy: listen, connect, send everything.
//
//   int listener = listen_on_loopback();   // a free port; bound_port(listener)
//   int upstream = connect_to_loopback(port);
#pragma once

#include <string_view>

namespace qtf::proxy {

// A listening socket on 127.0.0.1 and a free port; -1 on failure.
int listen_on_loopback();
int bound_port(int fd);
// A connected socket with Nagle off; -1 on failure.
int connect_to_loopback(int port);
bool send_all(int fd, std::string_view data);

}  // namespace qtf::proxy
