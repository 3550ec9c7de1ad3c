// The command line of build/sitesim, read into what it starts: where it listens, its
// scenario, and a stand-in answer for the demo (a service slowing hosting down, or
// challenging it) on a path, for a count of requests or a while, and tasks that appear over
// a day, compressed or not, for clients racing for them.
//
//   sitesim --status 429 --retry-after 6 --path /member/taskHall/ --after-seconds 30 --for-seconds 60
//   sitesim --page verification --path /member/taskHall/ --for-requests 5
//   sitesim --scenario empty --release peaks3 --tasks-per-day 240 --day-seconds 240
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "site_simulator.h"

namespace qtf::sim {

inline constexpr std::string_view kSitesimUsage =
    "usage: sitesim [--port N] [--scenario demo|empty] [--bind ADDR] [--congestion NAME] [--login-user USER]\n"
    "               [--status CODE] [--retry-after VALUE] [--page verification|maintenance] [--path PREFIX]\n"
    "               [--after-seconds N] [--for-seconds N] [--for-requests N]\n"
    "               [--release peaks3|day10|flat|W0,...,W23] [--tasks-per-day N] [--day-seconds N] [--seed N]\n";

struct SitesimOptions {
  ListenOptions listen{.port = 18080};
  std::string scenario_name = "demo";
  std::string login_user;  // the login page itself logs this user in
  // Given --status or --page: what requests under stand_in_path are answered with, from
  // stand_in_after after the start, for stand_in_span (unset: for ever) and at most
  // stand_in_count requests (0: any number).
  std::optional<StandIn> stand_in;
  std::string stand_in_path;
  std::chrono::seconds stand_in_after{0};
  std::optional<std::chrono::seconds> stand_in_span;
  int stand_in_count = 0;
  // Given --release: tasks appear from the start on, on days of --day-seconds (a real day
  // without it), --tasks-per-day (240 without it) on average.
  std::optional<TaskRelease> release;
};

// The options of args (argv without the program's name); nullopt when one is unknown, lacks
// its value, or has a value out of its range. Stand-in options without --status or --page
// are refused too, and so are release options without --release.
std::optional<SitesimOptions> parse_sitesim_options(const std::vector<std::string>& args);

// The scenario the options ask for, the stand-in's while counted from started.
Scenario scenario_of(const SitesimOptions& options, std::chrono::steady_clock::time_point started);

}  // namespace qtf::sim
