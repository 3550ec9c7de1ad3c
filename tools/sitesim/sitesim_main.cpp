// sitesim [--port N] [--scenario demo|empty] [--bind ADDR] [--congestion NAME] [--login-user USER]:
// the service simulator on 127.0.0.1 (or ADDR inside a network namespace), reached as
// http://www.localhost:N (http://ADDR:N), until SIGINT or SIGTERM. NAME is the TCP
// congestion control of its connections, e.g. reno. With --login-user, the login page
// itself logs USER in, as a browser that remembers its login finds it (benchmarks).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "site_simulator.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: sitesim [--port N] [--scenario demo|empty] [--bind ADDR] [--congestion NAME] "
               "[--login-user USER]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  qtf::sim::ListenOptions listen{.port = 18080};
  std::string scenario_name = "demo";
  std::string login_user;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return usage();
    if (arg == "--port") {
      char* end = nullptr;
      const long value = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || value < 0 || value > 65535) return usage();
      listen.port = static_cast<int>(value);
    } else if (arg == "--scenario") {
      scenario_name = argv[++i];
      if (scenario_name != "demo" && scenario_name != "empty") return usage();
    } else if (arg == "--bind") {
      listen.address = argv[++i];
    } else if (arg == "--congestion") {
      listen.congestion_control = argv[++i];
    } else if (arg == "--login-user") {
      login_user = argv[++i];
    } else {
      return usage();
    }
  }

  // Blocked before any thread starts, so only sigwait below sees them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  qtf::sim::SiteSimulator simulator(listen);
  qtf::sim::Scenario scenario = scenario_name == "demo" ? qtf::sim::demo_scenario() : qtf::sim::Scenario{};
  scenario.login_page_user = login_user;
  simulator.set_scenario(scenario);
  if (!simulator.start()) {
    std::fprintf(stderr, "sitesim: cannot listen on %s:%d%s%s\n", listen.address.c_str(), listen.port,
                 listen.congestion_control.empty() ? "" : " with congestion control ",
                 listen.congestion_control.c_str());
    return 1;
  }
  std::printf("listening on %s\n", simulator.site_address().c_str());
  std::fflush(stdout);

  int received = 0;
  sigwait(&stop_signals, &received);
  simulator.stop();
  return 0;
}
