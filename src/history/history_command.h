// qitongfang --history-csv days|tries|plan: the history printed as CSV, before any window,
// lock or display; read-only, so also while the program hosts. plan is 按时段调速's rate and
// the periods it plans for the worker's period and hours.
//
//   if (std::optional<int> status = answered_history_csv(argc, argv, history_path(user), basis, std::cout, std::cerr))
//     return *status;
#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "tasks/pace/hosting_hours.h"

namespace qtf {

// What the plan is made for, asked only for plan: the worker's period (zero: none set),
// hosting hours, and the time the history is read back from.
struct PlanBasis {
  std::chrono::milliseconds period{};
  HostingHours hours;
  std::time_t now = 0;
};

// The exit status when the command line asks for the history as CSV (0 printed to out, 1
// the history could not be read or printed, 2 no such kind; why on errors), else nothing.
std::optional<int> answered_history_csv(int argc, const char* const argv[], const std::string& history_path,
                                        const std::function<PlanBasis()>& plan_basis, std::ostream& out,
                                        std::ostream& errors);

}  // namespace qtf
