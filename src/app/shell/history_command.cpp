/*
 * Answers --history-csv with CSV on standard output and returns the exit code, or nullopt without
 * the option so that the caller can go on: 0 when written, 1 when reading or writing failed, 2 for
 * an unknown or absent kind.
 */
#include "app/shell/history_command.h"

#include <cstdio>
#include <iostream>
#include <string_view>

#include "history/history_csv.h"
#include "history/history_reader.h"
#include "history/sqlite_connection.h"

namespace qtf {
namespace {

constexpr std::string_view kOption = "--history-csv";

// The kind asked for, "--history-csv KIND" or "--history-csv=KIND"; nothing when the
// option is not there, an empty kind when it lacks one.
std::optional<std::string_view> asked_kind(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    // The next argument is taken as it stands: "--history-csv --help" asks for the kind "--help",
    // which is refused.
    if (argument == kOption) return i + 1 < argc ? std::string_view(argv[i + 1]) : std::string_view();
    // The bare option was handled above, so a character surely follows the prefix here;
    // "--history-csv=days" leaves "days".
    if (argument.starts_with(kOption) && argument[kOption.size()] == '=') return argument.substr(kOption.size() + 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> answered_history_csv(int argc, char* argv[], const std::string& history_path) {
  const std::optional<std::string_view> kind = asked_kind(argc, argv);
  if (!kind) return std::nullopt;
  if (*kind != "days" && *kind != "tries") {
    std::fprintf(stderr,
                 "qitongfang: --history-csv takes 'days' or 'tries'\n"
                 "Try 'qitongfang --help' for more information.\n");
    return 2;
  }
  try {
    const HistoryReader history(history_path);
    if (*kind == "days") {
      std::cout << days_csv(history.all_days());
    } else {
      write_tries_csv(history, std::cout);
    }
    // Flushed before the stream is tested below, so that a failed write of buffered output still
    // gives 1.
    std::cout.flush();
  } catch (const SqliteError& error) {
    std::fprintf(stderr, "qitongfang: the history %s cannot be read: %s\n", history_path.c_str(), error.what());
    return 1;
  }
  return std::cout ? 0 : 1;
}

}  // namespace qtf
