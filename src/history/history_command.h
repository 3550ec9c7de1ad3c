// qitongfang --history-csv days|tries: the history printed as CSV, before any window, lock
// or display; read-only, so also while the program hosts.
//
//   if (std::optional<int> status = answered_history_csv(argc, argv, history_path(user), std::cout, std::cerr))
//     return *status;
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace qtf {

// The exit status when the command line asks for the history as CSV (0 printed to out, 1
// the history could not be read or printed, 2 no such kind; why on errors), else nothing.
std::optional<int> answered_history_csv(int argc, const char* const argv[], const std::string& history_path,
                                        std::ostream& out, std::ostream& errors);

}  // namespace qtf
