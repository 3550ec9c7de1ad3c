// The two network namespaces of a link and a TUN device in each, named after the process
// that made them so that runs side by side never meet: qtflink-PID-server holds
// 198.18.0.1 and qtflink-PID-client 198.18.0.2, each on a point-to-point device qtflink0
// whose far end is the other. They are made with iproute2's `ip netns`, so while the link
// runs `ip netns exec qtflink-PID-server CMD` runs a command on the server side.
//
//   remove_stale_namespaces();
//   LinkNamespaces link;
//   if (!link.make(error)) ...;   // link.server.tun, link.client.tun: packets each side sends
#pragma once

#include <string>

namespace qtf::link {

inline constexpr char kServerAddress[] = "198.18.0.1";
inline constexpr char kClientAddress[] = "198.18.0.2";

struct LinkEnd {
  std::string name;     // qtflink-PID-server
  std::string path;     // /run/netns/qtflink-PID-server, for setns
  std::string address;  // its own address on qtflink0
  int tun = -1;         // non-blocking; reads what the side sends, writes what it receives
};

// Removes the namespaces of runs whose process is gone (killed before it could).
void remove_stale_namespaces();

class LinkNamespaces {
 public:
  LinkNamespaces();
  ~LinkNamespaces();  // closes both devices and removes both namespaces
  LinkNamespaces(const LinkNamespaces&) = delete;
  LinkNamespaces& operator=(const LinkNamespaces&) = delete;

  // Makes both namespaces, their devices up and lo up in each; false with a reason.
  bool make(std::string& error);

  LinkEnd server;
  LinkEnd client;

 private:
  bool made_server_ = false;
  bool made_client_ = false;
};

}  // namespace qtf::link
