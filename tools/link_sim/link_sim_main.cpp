// link_sim [--delay-ms 10] [--rate-mbit 20] [--loss 0] [--queue-ms 100] -- CMD [ARG...]
//
// Runs CMD across a simulated network link that the kernel's own TCP crosses: two network
// namespaces joined by TUN devices (see link_namespaces.h), and this process carrying each
// packet from one device to the other after the one-way delay, at the rate each way,
// losing the given share of packets and dropping those that would queue longer than
// --queue-ms. CMD runs on the client side (198.18.0.2) in a process group of its own,
// with these in its environment:
//   QTF_LINK_SERVER_NETNS    /run/netns/qtflink-PID-server: enter it to listen on the
//                            server side (nsenter --net=..., or link_ends.h in C++)
//   QTF_LINK_SERVER_ADDRESS  198.18.0.1
//   QTF_LINK_CLIENT_ADDRESS  198.18.0.2
// It needs root. It ends with CMD, after ending what is left of CMD's process group, and
// removes its namespaces then, also on SIGINT, SIGTERM or SIGHUP (passed on to CMD first);
// at start it removes those of earlier runs that were killed outright. Exit status: CMD's.
// For benchmarks only.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "link_namespaces.h"
#include "link_shaper.h"

namespace qtf::link {
namespace {

using namespace std::chrono_literals;

int usage() {
  std::fprintf(stderr,
               "usage: link_sim [--delay-ms MS] [--rate-mbit MBIT] [--loss SHARE] [--queue-ms MS] -- CMD [ARG...]\n");
  return 2;
}

// A number option's value; nullopt unless it is a whole non-negative number (or, with
// fraction, any non-negative number).
std::optional<double> number(const char* text, bool fraction) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (*text == '\0' || *end != '\0' || value < 0 || (!fraction && value != static_cast<long>(value))) {
    return std::nullopt;
  }
  return value;
}

timespec time_until(Clock::time_point due) {
  const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(due - Clock::now(), Clock::duration{}));
  return {static_cast<time_t>(left.count() / 1'000'000'000), static_cast<long>(left.count() % 1'000'000'000)};
}

// Whatever a device has to read goes onto its direction of the link.
void read_packets(int tun, LinkShaper& direction) {
  char packet[65536];
  ssize_t got;
  while ((got = read(tun, packet, sizeof packet)) > 0) {
    direction.take(std::string(packet, static_cast<std::size_t>(got)), Clock::now());
  }
}

void deliver_due(LinkShaper& direction, int tun) {
  while (std::optional<std::string> packet = direction.pop_due(Clock::now())) {
    // A packet the far side cannot take now is lost, as on a wire.
    [[maybe_unused]] const ssize_t written = write(tun, packet->data(), packet->size());
  }
}

[[noreturn]] void run_command(const LinkNamespaces& link, const sigset_t& original_mask, char** command) {
  setpgid(0, 0);
  const int client_side = open(link.client.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (client_side < 0 || setns(client_side, CLONE_NEWNET) != 0) {
    std::perror("link_sim: cannot enter the client side");
    _exit(127);
  }
  close(client_side);
  setenv("QTF_LINK_SERVER_NETNS", link.server.path.c_str(), 1);
  setenv("QTF_LINK_SERVER_ADDRESS", link.server.address.c_str(), 1);
  setenv("QTF_LINK_CLIENT_ADDRESS", link.client.address.c_str(), 1);
  sigprocmask(SIG_SETMASK, &original_mask, nullptr);
  execvp(command[0], command);
  std::fprintf(stderr, "link_sim: cannot run %s: %s\n", command[0], std::strerror(errno));
  _exit(127);
}

// Carries packets both ways until the command has ended; its wait status.
int relay_until_exit(const LinkNamespaces& link, const LinkSettings& settings, pid_t command, int signals) {
  const std::uint64_t seed = static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
  LinkShaper toward_server(settings, seed);
  LinkShaper toward_client(settings, seed + 1);
  std::optional<Clock::time_point> kill_at;  // once asked to stop: when patience ends
  for (;;) {
    std::optional<Clock::time_point> wake = kill_at;
    for (const LinkShaper* direction : {&toward_server, &toward_client}) {
      if (const auto due = direction->next_due(); due && (!wake || *due < *wake)) wake = due;
    }
    pollfd polled[3] = {{link.client.tun, POLLIN, 0}, {link.server.tun, POLLIN, 0}, {signals, POLLIN, 0}};
    timespec timeout{};
    if (wake) timeout = time_until(*wake);
    if (ppoll(polled, 3, wake ? &timeout : nullptr, nullptr) < 0 && errno != EINTR) std::abort();
    if (polled[0].revents & POLLIN) read_packets(link.client.tun, toward_server);
    if (polled[1].revents & POLLIN) read_packets(link.server.tun, toward_client);
    deliver_due(toward_server, link.server.tun);
    deliver_due(toward_client, link.client.tun);
    if (kill_at && Clock::now() >= *kill_at) {
      kill(-command, SIGKILL);
      kill_at.reset();
    }
    signalfd_siginfo received{};
    while (read(signals, &received, sizeof received) == sizeof received) {
      if (received.ssi_signo != SIGCHLD) {
        // The command may still need the link to finish; it gets a few seconds.
        kill(-command, SIGTERM);
        if (!kill_at) kill_at = Clock::now() + 5s;
      }
    }
    int status = 0;
    if (waitpid(command, &status, WNOHANG) == command) {
      const std::uint64_t lost = toward_server.lost() + toward_client.lost();
      const std::uint64_t dropped = toward_server.dropped() + toward_client.dropped();
      if (lost + dropped > 0) {
        std::fprintf(stderr, "link_sim: %llu packets lost, %llu dropped at a full queue\n",
                     static_cast<unsigned long long>(lost), static_cast<unsigned long long>(dropped));
      }
      return status;
    }
  }
}

int run(int argc, char** argv) {
  LinkSettings settings;
  int at = 1;
  for (; at < argc && std::strcmp(argv[at], "--") != 0; at += 2) {
    if (at + 1 >= argc) return usage();
    const std::string option = argv[at];
    const std::optional<double> value = number(argv[at + 1], option == "--loss" || option == "--rate-mbit");
    if (!value) return usage();
    if (option == "--delay-ms") {
      settings.one_way_delay = std::chrono::milliseconds(static_cast<long>(*value));
    } else if (option == "--rate-mbit") {
      settings.rate_bits_per_second = *value * 1e6;
    } else if (option == "--loss" && *value <= 1) {
      settings.loss = *value;
    } else if (option == "--queue-ms") {
      settings.queue_limit = std::chrono::milliseconds(static_cast<long>(*value));
    } else {
      return usage();
    }
  }
  if (at + 1 >= argc) return usage();
  char** command = argv + at + 1;
  if (geteuid() != 0) {
    std::fprintf(stderr, "link_sim: needs root, for its network namespaces\n");
    return 1;
  }

  // Blocked from here on, so that a signal only ever arrives through the descriptor and
  // the namespaces are always removed; the command gets the mask it was given.
  sigset_t handled, original_mask;
  sigemptyset(&handled);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&handled, signal);
  sigprocmask(SIG_BLOCK, &handled, &original_mask);
  const int signals = signalfd(-1, &handled, SFD_NONBLOCK | SFD_CLOEXEC);
  // Waits end when they should, not up to 50 µs later.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

  remove_stale_namespaces();
  LinkNamespaces link;
  std::string error;
  if (signals < 0 || !link.make(error)) {
    std::fprintf(stderr, "link_sim: %s\n", signals < 0 ? "no signal descriptor" : error.c_str());
    return 1;
  }
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) run_command(link, original_mask, command);
  setpgid(child, child);  // also here, so the group exists before any signal is passed on

  const int status = relay_until_exit(link, settings, child, signals);
  kill(-child, SIGTERM);  // what the command left running in its group
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace
}  // namespace qtf::link

int main(int argc, char** argv) { return qtf::link::run(argc, argv); }
