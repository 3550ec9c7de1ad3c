/*
 * Builds both ends of a simulated link: two network namespaces, each with a TUN device whose
 * descriptor this process holds. make() creates the namespaces with the ip command, then opens and
 * configures a device in each; the destructor undoes what was made. Names carry the process id, by
 * which remove_stale_namespaces() recognises leftovers. That function also deletes names with the
 * caller's own id, so it must run before make().
 */
#include "link_namespaces.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace qtf::link {
namespace {

constexpr std::string_view kPrefix = "qtflink-";
constexpr char kDevice[] = "qtflink0";

// Runs `ip ARGS...` and says whether it succeeded.
bool run_ip(std::vector<std::string> args) {
  // Must come before the pointers are collected, since inserting moves the strings they point
  // into.
  args.insert(args.begin(), "ip");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "ip", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A TUN device made inside the namespace at netns_path: the device belongs to the
// namespace the opening thread is in. -1 on failure.
int open_tun_inside(const std::string& netns_path) {
  // Namespaces belong to threads, so the way back is the calling thread's own entry, not the
  // process's.
  const int home = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
  const int there = open(netns_path.c_str(), O_RDONLY | O_CLOEXEC);
  int tun = -1;
  if (home >= 0 && there >= 0 && setns(there, CLONE_NEWNET) == 0) {
    tun = open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ifreq request{};
    std::strncpy(request.ifr_name, kDevice, IFNAMSIZ - 1);
    // IFF_NO_PI leaves out the extra header, so reads and writes carry bare IP packets.
    request.ifr_flags = IFF_TUN | IFF_NO_PI;
    if (tun >= 0 && ioctl(tun, TUNSETIFF, &request) != 0) {
      close(tun);
      tun = -1;
    }
    // Staying in the other namespace would put everything after this on the wrong side.
    if (setns(home, CLONE_NEWNET) != 0) std::abort();
  }
  if (home >= 0) close(home);
  if (there >= 0) close(there);
  return tun;
}

// For process 4242 and side server the name is qtflink-4242-server; ip netns add puts its file
// under /run/netns, where setns can open it.
LinkEnd end_named(const std::string& side, const char* address) {
  const std::string name = std::string(kPrefix) + std::to_string(getpid()) + "-" + side;
  return {.name = name, .path = "/run/netns/" + name, .address = address};
}

bool make_end(LinkEnd& end, const char* peer, std::string& error) {
  end.tun = open_tun_inside(end.path);
  if (end.tun < 0) {
    error = "cannot make a TUN device in " + end.name + ": " + std::strerror(errno);
    return false;
  }
  // The peer form makes a point-to-point address, which also gives the route to the other end.
  // Loopback needs its own command because it starts down in a new namespace.
  if (!run_ip({"-n", end.name, "addr", "add", end.address, "peer", peer, "dev", kDevice}) ||
      !run_ip({"-n", end.name, "link", "set", kDevice, "up"}) || !run_ip({"-n", end.name, "link", "set", "lo", "up"})) {
    error = "cannot set up " + std::string(kDevice) + " in " + end.name;
    return false;
  }
  return true;
}

}  // namespace

void remove_stale_namespaces() {
  DIR* folder = opendir("/run/netns");
  if (folder == nullptr) return;
  // Names are copied and deleted only after the listing, because readdir may overwrite its entry
  // and deleting changes the folder being read.
  std::vector<std::string> stale;
  while (const dirent* entry = readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(kPrefix)) continue;
    // strtol stops at the next hyphen, so qtflink-4242-server gives 4242, and a name without a
    // number gives 0 and is skipped. Signal 0 only probes: ESRCH means no such process, while a
    // permission error means it lives and its namespace stays.
    const long pid = std::strtol(name.substr(kPrefix.size()).data(), nullptr, 10);
    // A namespace named after this very process is left from an earlier one with its number.
    if (pid > 0 && (pid == getpid() || (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))) {
      stale.emplace_back(name);
    }
  }
  closedir(folder);
  for (const std::string& name : stale) run_ip({"netns", "del", name});
}

// Only works out names and addresses; nothing exists on the system until make().
LinkNamespaces::LinkNamespaces()
    : server(end_named("server", kServerAddress)), client(end_named("client", kClientAddress)) {}

LinkNamespaces::~LinkNamespaces() {
  for (LinkEnd* end : {&server, &client}) {
    if (end->tun >= 0) close(end->tun);
  }
  // The flags limit deletion to namespaces this object added, so a failed or partial make() is
  // cleaned up correctly too.
  if (made_server_) run_ip({"netns", "del", server.name});
  if (made_client_) run_ip({"netns", "del", client.name});
}

bool LinkNamespaces::make(std::string& error) {
  made_server_ = run_ip({"netns", "add", server.name});
  // Tried only after the server's succeeded, so a true made_client_ means both exist.
  made_client_ = made_server_ && run_ip({"netns", "add", client.name});
  if (!made_client_) {
    error = "cannot make the network namespaces (ip netns add)";
    return false;
  }
  // Each end gets the other's address as its peer.
  return make_end(server, kClientAddress, error) && make_end(client, kServerAddress, error);
}

}  // namespace qtf::link
