// For a program that link_sim runs (on the client side of the link): where the server
// side is, and a way to make sockets there. A socket stays in the namespace it was made
// in, and threads started inside run_in_namespace stay there too.
//
//   std::optional<LinkEnds> ends = link_ends_from_environment();   // nullopt: not under link_sim
//   SiteSimulator sim(ListenOptions{.address = ends->server_address});
//   run_in_namespace(ends->server_netns, [&] { sim.start(); });
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace qtf::link {

struct LinkEnds {
  std::string server_netns;    // a path for setns, e.g. /run/netns/qtflink-PID-server
  std::string server_address;  // 198.18.0.1
  std::string client_address;  // 198.18.0.2, this program's own
};

inline std::optional<LinkEnds> link_ends_from_environment() {
  const char* netns = std::getenv("QTF_LINK_SERVER_NETNS");
  const char* server = std::getenv("QTF_LINK_SERVER_ADDRESS");
  const char* client = std::getenv("QTF_LINK_CLIENT_ADDRESS");
  if (netns == nullptr || server == nullptr || client == nullptr) return std::nullopt;
  return LinkEnds{netns, server, client};
}

// Runs work on a thread of its own inside the network namespace at netns_path; false
// (work not run) when the namespace cannot be entered.
template <typename Work>
bool run_in_namespace(const std::string& netns_path, Work work) {
  bool entered = false;
  std::thread([&] {
    const int fd = open(netns_path.c_str(), O_RDONLY | O_CLOEXEC);
    entered = fd >= 0 && setns(fd, CLONE_NEWNET) == 0;
    if (fd >= 0) close(fd);
    if (entered) work();
  }).join();
  return entered;
}

}  // namespace qtf::link
