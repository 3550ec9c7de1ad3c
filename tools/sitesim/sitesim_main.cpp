// sitesim [--port N] [--scenario demo|empty] [--bind ADDR] [--congestion NAME] [--login-user USER]
//         [--status CODE] [--retry-after VALUE] [--page verification|maintenance] [--path PREFIX]
//         [--after-seconds N] [--for-seconds N] [--for-requests N]
//         [--release peaks3|day10|flat|W0,...,W23] [--tasks-per-day N] [--day-seconds N] [--seed N]:
// the service simulator on 127.0.0.1 (or ADDR inside a network namespace), reached as
// http://www.localhost:N (http://ADDR:N), until SIGINT or SIGTERM. NAME is the TCP
// congestion control of its connections, e.g. reno. With --login-user, the login page
// itself logs USER in, as a browser that remembers its login finds it (benchmarks).
// With --status or --page, requests whose target starts with PREFIX (any, without --path)
// are answered with that status (200 without it), its Retry-After and that page (a short
// note of the status without it), from N seconds after the start, for N seconds or N
// requests, whichever ends first (the demo of hosting that slows down). With --release,
// tasks appear in the hall from the start as a Poisson process following the day's shape,
// each until someone takes it; at the end one line per task tells, tab-separated, its id,
// the seconds from the start at which it appeared and was taken, and the session that took it.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "site_simulator.h"
#include "sitesim_options.h"

int main(int argc, char** argv) {
  const auto options = qtf::sim::parse_sitesim_options(std::vector<std::string>(argv + 1, argv + argc));
  if (!options) {
    std::fputs(qtf::sim::kSitesimUsage.data(), stderr);
    return 2;
  }
  const qtf::sim::ListenOptions& listen = options->listen;

  // Blocked before any thread starts, so only sigwait below sees them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  qtf::sim::SiteSimulator simulator(listen);
  const auto started = std::chrono::steady_clock::now();
  simulator.set_scenario(qtf::sim::scenario_of(*options, started));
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
  const auto seconds = [&](std::chrono::steady_clock::time_point at) {
    return std::chrono::duration<double>(at - started).count();
  };
  for (const qtf::sim::ReleasedTask& task : simulator.released_tasks()) {
    if (task.taken_by.empty()) {
      std::printf("%s\t%.3f\t\t\n", task.id.c_str(), seconds(task.released_at));
    } else {
      std::printf("%s\t%.3f\t%.3f\t%s\n", task.id.c_str(), seconds(task.released_at), seconds(task.taken_at),
                  task.taken_by.c_str());
    }
  }
  return 0;
}
