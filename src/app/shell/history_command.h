// qitongfang --history-csv days|tries: the history printed as CSV on standard output,
// before any window, lock or display; read-only, so also while the program hosts.
//
//   if (std::optional<int> status = answered_history_csv(argc, argv, history_path(user))) return *status;
#pragma once

#include <optional>
#include <string>

namespace qtf {

// The exit status when the command line asks for the history as CSV (0 printed, 1 the
// history could not be read, 2 no such kind), else nothing.
std::optional<int> answered_history_csv(int argc, char* argv[], const std::string& history_path);

}  // namespace qtf
