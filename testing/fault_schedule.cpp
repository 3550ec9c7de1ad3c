/*
 * Picks a fault for each request from a seed and remembers it, so that a test can judge the
 * outcome afterwards. install hooks draw into the scenario; draw files its choice under the
 * request's key, and drawn looks it up by that key and a zero-based occurrence. The records are
 * shared between threads under mutex_, but the prefixes are read outside it, so they have to be
 * set before requests come in.
 */
#include "testing/fault_schedule.h"

#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>

namespace qtf {

namespace {

using std::chrono::milliseconds;

// Late and early answers must not land on the time-out itself, where either outcome is right.
constexpr milliseconds kTimingMargin{300};

// Equal inputs give equal numbers, while the occurrence gives a repeated request a draw of its
// own. std::hash may differ between standard libraries, and the faults of a seed with it.
std::uint64_t mix(std::uint64_t seed, const std::string& key, std::size_t occurrence) {
  std::uint64_t h = seed * 0x9E3779B97F4A7C15ull ^ std::hash<std::string>{}(key);
  return h ^ (occurrence + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2));
}

}  // namespace

FaultSchedule::FaultSchedule(std::uint64_t seed, milliseconds time_out) : seed_(seed), time_out_(time_out) {}

void FaultSchedule::install(sim::Scenario& scenario) {
  scenario.fault_for_request = [this](const sim::RecordedRequest& request) { return draw(request); };
}

std::string FaultSchedule::key_of(const sim::RecordedRequest& request) {
  std::string key = request.method() + " " + request.target();
  if (!request.body.empty()) key += " " + request.body;
  return key;
}

sim::FaultChoice FaultSchedule::draw(const sim::RecordedRequest& request) {
  bool faulted = prefixes_.empty();
  for (const std::string& prefix : prefixes_) faulted = faulted || request.target().starts_with(prefix);
  const std::string key = key_of(request);
  std::lock_guard lock(mutex_);
  // The number of earlier draws is the occurrence, so reading it and the push_back below belong
  // under one lock. Requests outside the prefixes are recorded too, as kNone.
  std::vector<sim::FaultChoice>& earlier = drawn_[key];
  sim::FaultChoice choice{.fault = sim::Fault::kNone, .delay = milliseconds(0)};
  if (faulted) {
    std::mt19937_64 random(mix(seed_, key, earlier.size()));
    const auto between = [&random](long long low, long long high) {
      return milliseconds(std::uniform_int_distribution<long long>(low, high)(random));
    };
    // The roll comes first and the delay second from one generator; another order or other bands
    // would give known seeds new faults. With a time-out of 1000 ms, roll 45 delays by 0 to 2000
    // ms and roll 85 trickles with 50 to 1000 ms.
    const int roll = std::uniform_int_distribution<int>(0, 99)(random);
    const long long t = time_out_.count();
    if (roll < 30) {
      choice = {.fault = sim::Fault::kNone, .delay = milliseconds(0)};
    } else if (roll < 60) {
      choice = {.fault = sim::Fault::kDelay, .delay = between(0, 2 * t)};
    } else if (roll < 70) {
      choice = {.fault = sim::Fault::kStall, .delay = milliseconds(0)};
    } else if (roll < 80) {
      choice = {.fault = sim::Fault::kReset, .delay = milliseconds(0)};
    } else if (roll < 90) {
      choice = {.fault = sim::Fault::kTrickle, .delay = between(t / 20, t)};
    } else {
      choice = {.fault = sim::Fault::kTrickleHead, .delay = between(t / 20, t)};
    }
  }
  earlier.push_back(choice);
  return choice;
}

sim::FaultChoice FaultSchedule::drawn(const std::string& key, int occurrence) const {
  std::lock_guard lock(mutex_);
  const auto found = drawn_.find(key);
  if (found == drawn_.end() || occurrence >= static_cast<int>(found->second.size())) {
    return {.fault = sim::Fault::kNone, .delay = milliseconds(0)};
  }
  return found->second[occurrence];
}

// With a time-out of 1000 ms, a delay up to 700 ms is in time and one from 1300 ms is silent.
// Between them, and for resets and trickles, both questions get false, so a test can demand
// neither outcome.
bool FaultSchedule::answers_in_time(const sim::FaultChoice& choice) const {
  return choice.fault == sim::Fault::kNone ||
         (choice.fault == sim::Fault::kDelay && choice.delay + kTimingMargin <= time_out_);
}

bool FaultSchedule::stays_silent_past_time_out(const sim::FaultChoice& choice) const {
  return choice.fault == sim::Fault::kStall ||
         (choice.fault == sim::Fault::kDelay && choice.delay >= time_out_ + kTimingMargin);
}

std::vector<std::uint64_t> fault_seeds(std::vector<std::uint64_t> fallback) {
  const char* text = std::getenv("QTF_FAULT_SEEDS");
  if (text == nullptr || *text == '\0') return fallback;
  std::vector<std::uint64_t> seeds;
  std::istringstream list(text);
  std::string item;
  while (std::getline(list, item, ',')) {
    const std::size_t dash = item.find('-');
    if (dash == std::string::npos) {
      seeds.push_back(std::stoull(item));
      continue;
    }
    // Both ends belong to the range: "1,5-7" gives 1, 5, 6, 7, and "7-5" adds nothing. An item
    // without a leading number makes stoull throw.
    for (std::uint64_t seed = std::stoull(item.substr(0, dash)); seed <= std::stoull(item.substr(dash + 1)); ++seed) {
      seeds.push_back(seed);
    }
  }
  return seeds;
}

long long fault_setting(const char* name, long long fallback) {
  const char* text = std::getenv(name);
  // Text that is no number counts as 0, not as the fallback.
  return text != nullptr && *text != '\0' ? std::atoll(text) : fallback;
}

}  // namespace qtf
