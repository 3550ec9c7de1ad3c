// Tasks that appear in the hall over time, so that several clients race for each: a
// Poisson process whose rate follows the hour of the day, on a day of day_length (a
// compressed day for benchmarks). Each day is drawn from the seed and its own number
// alone, so a day comes out the same whenever it is first asked for.
//
//   TaskRelease release{.hour_weights = *release_shape("peaks3"), .tasks_per_day = 240,
//                       .day_length = std::chrono::seconds(120), .day_start = Clock::now()};
//   for (Clock::time_point at : release_times(release, 0)) ...   // day 0, in order
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qtf::sim {

using HourWeights = std::array<double, 24>;

// A day's profile by name: "peaks3" (70% of the tasks in the hours from 10, 15 and 21
// o'clock, the rest spread evenly), "day10" (80% from 09:00 to 19:00), "flat"; or 24
// weights separated by commas, none negative, not all 0. nullopt for anything else.
std::optional<HourWeights> release_shape(std::string_view text);

// The share of the day's tasks in each hour: the weights over their sum.
HourWeights hour_shares(const HourWeights& weights);

struct TaskRelease {
  HourWeights hour_weights{};  // the rate of each hour of the day, to any scale
  double tasks_per_day = 0;    // on average
  std::chrono::steady_clock::duration day_length = std::chrono::hours(24);
  std::chrono::steady_clock::time_point day_start{};  // hour 0 of day 0
  std::uint64_t seed = 1;
  // Every task released passes the usual filter (10 < price < 20, reward > 3); ids count
  // up from first_id in the order of release.
  std::string price = "12.00";
  std::string reward = "3.50";
  long long first_id = 800001;

  bool operator==(const TaskRelease&) const = default;
};

// When the tasks of day (0 from day_start) appear, in order.
std::vector<std::chrono::steady_clock::time_point> release_times(const TaskRelease& release, long long day);

}  // namespace qtf::sim
