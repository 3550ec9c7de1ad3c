#include "sitesim_options.h"

#include <cstdlib>

namespace qtf::sim {
namespace {

// Counts and seconds above this are refused: no demo runs for three years.
constexpr long kLargestNumber = 100000000;

// A decimal number from low to high, nothing else.
std::optional<long> number_in(const std::string& text, long low, long high) {
  // Digits only, so signs, blanks and an empty text are refused. At most nine of them keep the
  // value within a 32-bit long, so strtol cannot overflow; leading zeros count, so 000000080 is 80
  // but one more zero is refused.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) {
    return std::nullopt;
  }
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<StandInPage> page_named(const std::string& name) {
  if (name == "verification") return StandInPage::kVerification;
  if (name == "maintenance") return StandInPage::kMaintenance;
  return std::nullopt;
}

}  // namespace

std::optional<SitesimOptions> parse_sitesim_options(const std::vector<std::string>& args) {
  SitesimOptions options;
  StandIn stand_in;
  bool stand_in_given = false;  // --status or --page
  bool stand_in_shaped = false;  // any option that shapes a stand-in
  // TaskRelease itself starts at 0 tasks per day, for which release_times returns nothing.
  TaskRelease release{.tasks_per_day = 240};
  bool release_given = false;
  bool release_shaped = false;
  const auto shaping_number = [&stand_in_shaped](const std::string& value, long low) {
    stand_in_shaped = true;
    return number_in(value, low, kLargestNumber);
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    // Each option takes a value, so a last argument standing alone is refused whatever it is.
    if (i + 1 >= args.size()) return std::nullopt;
    // Steps onto the value, and the loop's own step then moves to the next option. The value is
    // taken as it stands, even if it begins with dashes.
    const std::string& value = args[++i];
    if (option == "--port") {
      const auto port = number_in(value, 0, 65535);
      if (!port) return std::nullopt;
      options.listen.port = static_cast<int>(*port);
    } else if (option == "--scenario") {
      if (value != "demo" && value != "empty") return std::nullopt;
      options.scenario_name = value;
    } else if (option == "--bind") {
      options.listen.address = value;
    } else if (option == "--congestion") {
      options.listen.congestion_control = value;
    } else if (option == "--login-user") {
      options.login_user = value;
    } else if (option == "--status") {
      const auto status = number_in(value, 100, 599);
      if (!status) return std::nullopt;
      stand_in.status = static_cast<int>(*status);
      stand_in_given = true;
    } else if (option == "--page") {
      const auto page = page_named(value);
      if (!page) return std::nullopt;
      stand_in.page = *page;
      stand_in_given = true;
    } else if (option == "--retry-after") {
      stand_in.retry_after = value;
      stand_in_shaped = true;
    } else if (option == "--path") {
      options.stand_in_path = value;
      stand_in_shaped = true;
    } else if (option == "--after-seconds") {
      const auto seconds = shaping_number(value, 0);
      if (!seconds) return std::nullopt;
      options.stand_in_after = std::chrono::seconds(*seconds);
    } else if (option == "--for-seconds") {
      const auto seconds = shaping_number(value, 0);
      if (!seconds) return std::nullopt;
      options.stand_in_span = std::chrono::seconds(*seconds);
    } else if (option == "--for-requests") {
      // From 1, since a stand_in_count of 0 means any number of requests.
      const auto count = shaping_number(value, 1);
      if (!count) return std::nullopt;
      options.stand_in_count = static_cast<int>(*count);
    } else if (option == "--release") {
      const auto shape = release_shape(value);
      if (!shape) return std::nullopt;
      release.hour_weights = *shape;
      release_given = true;
    } else if (option == "--tasks-per-day" || option == "--day-seconds" || option == "--seed") {
      // A day needs a length and at least one task on average, while 0 is a usable seed.
      const auto number = number_in(value, option == "--seed" ? 0 : 1, kLargestNumber);
      if (!number) return std::nullopt;
      if (option == "--tasks-per-day") release.tasks_per_day = static_cast<double>(*number);
      if (option == "--day-seconds") release.day_length = std::chrono::seconds(*number);
      if (option == "--seed") release.seed = static_cast<std::uint64_t>(*number);
      release_shaped = true;
    } else {
      return std::nullopt;
    }
  }
  // Checked only after the loop so that options may come in any order: --path before --status is
  // accepted, --path alone is not.
  if ((stand_in_shaped && !stand_in_given) || (release_shaped && !release_given)) return std::nullopt;
  if (stand_in_given) options.stand_in = stand_in;
  if (release_given) options.release = release;
  return options;
}

Scenario scenario_of(const SitesimOptions& options, std::chrono::steady_clock::time_point started) {
  Scenario scenario = options.scenario_name == "demo" ? demo_scenario() : Scenario{};
  scenario.login_page_user = options.login_user;
  if (options.stand_in) {
    scenario.fault = Fault::kStandIn;
    scenario.stand_in = *options.stand_in;
    scenario.fault_path = options.stand_in_path;
    scenario.fault_count = options.stand_in_count;
    scenario.fault_from = started + options.stand_in_after;
    if (options.stand_in_span) scenario.fault_until = *scenario.fault_from + *options.stand_in_span;
  }
  if (options.release) {
    scenario.release = options.release;
    scenario.release->day_start = started;
  }
  return scenario;
}

}  // namespace qtf::sim
