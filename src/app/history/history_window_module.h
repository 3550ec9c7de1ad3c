// The window 托管记录 lives in a module of its own, qitongfang-history.so, with Qt Charts:
// the program loads it when the window is first opened, so that a start that never opens
// it neither links nor maps the charts. Beside the program in a build tree, else in the
// folder the package installs it to.
//
//   QLibrary module(QString::fromStdString(history_window_module(program_directory())));
//   auto open = reinterpret_cast<HistoryWindowFactory>(module.resolve(kHistoryWindowFactory));
//   QWidget* window = open(history_path, clocks, planned, &main_window);   // a HistoryWindow
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "tasks/watch/hosting_clock.h"

namespace qtf {

inline constexpr char kHistoryWindowModuleName[] = "qitongfang-history.so";
inline constexpr char kHistoryWindowFactory[] = "qtf_open_history_window";
// The hall requests planned for each hour of today, beside the tasks seen per hour.
using PlannedRequests = std::function<std::optional<std::array<double, 24>>()>;
// A new HistoryWindow(history_path, clocks, parent) showing planned.
using HistoryWindowFactory = QWidget* (*)(const std::string& history_path, const Clocks& clocks,
                                          const PlannedRequests& planned, QWidget* parent);

// program_directory's module when there is one, else the installed one.
std::string history_window_module(const std::string& program_directory);

}  // namespace qtf
