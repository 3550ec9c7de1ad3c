/*
 * Answers a command line that asks for the history as CSV, from the scan of argv to an exit
 * status. The kind is checked before the database is opened; the CSV goes to out and messages go
 * to errors. Without the option nothing is printed and no status is returned, so the caller can
 * carry on.
 */
#include "history/history_command.h"

#include <string_view>

#include "history/history_csv.h"
#include "history/history_reader.h"
#include "history/sqlite_connection.h"

namespace qtf {
namespace {

constexpr std::string_view kOption = "--history-csv";

// The kind asked for, "--history-csv KIND" or "--history-csv=KIND"; nothing when the
// option is not there, an empty kind when it lacks one.
std::optional<std::string_view> asked_kind(int argc, const char* const argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    if (argument == kOption) return i + 1 < argc ? std::string_view(argv[i + 1]) : std::string_view();
    // The equality test above has taken the bare option, so an argument that starts with it is
    // longer here and the index is in range. "--history-csv=days" gives "days"; "--history-csvx"
    // is passed over.
    if (argument.starts_with(kOption) && argument[kOption.size()] == '=') return argument.substr(kOption.size() + 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> answered_history_csv(int argc, const char* const argv[], const std::string& history_path,
                                        const std::function<PlanBasis()>& plan_basis, std::ostream& out,
                                        std::ostream& errors) {
  const std::optional<std::string_view> kind = asked_kind(argc, argv);
  if (!kind) return std::nullopt;
  // A missing kind arrives as an empty one and ends here too, with status 2.
  if (*kind != "days" && *kind != "tries" && *kind != "plan") {
    errors << "qitongfang: --history-csv takes 'days', 'tries' or 'plan'\n"
              "Try 'qitongfang --help' for more information.\n";
    return 2;
  }
  try {
    const HistoryReader history(history_path);
    if (*kind == "days") {
      out << days_csv(history.all_days());
    } else if (*kind == "plan") {
      const PlanBasis basis = plan_basis();
      const ReleaseRate rate = estimate_release_rate(history.release_history(basis.now));
      std::optional<WeekPeriods> periods;
      // A zero period leaves periods unset, which empties the planned column.
      if (basis.period > basis.period.zero()) {
        periods.emplace();
        periods->fill(basis.period);
        // Until the history is enough to plan on, the schedule keeps the period evenly.
        if (rate.ready) periods = plan_release_periods(rate.per_hour, basis.period, basis.hours);
      }
      out << plan_csv(rate, periods);
    } else {
      write_tries_csv(history, out);
    }
    // Pushes out what the stream still buffers, so that a failed write shows in the state the
    // return tests.
    out.flush();
  } catch (const SqliteError& error) {
    errors << "qitongfang: the history " << history_path << " cannot be read: " << error.what() << '\n';
    return 1;
  }
  return out ? 0 : 1;
}

}  // namespace qtf
