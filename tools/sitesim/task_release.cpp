/*
 * Draws the moments at which tasks appear on a simulated day. A shape, named or listed, gives 24
 * hourly weights; these are scaled to shares, and each hour's share sets the mean of a random
 * count whose moments are spread over that hour. Nothing is kept between calls, so equal arguments
 * give equal times.
 */
#include "task_release.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <random>

namespace qtf::sim {
namespace {

// share of the day's tasks in the hours given, the rest spread evenly over the others
HourWeights concentrated(double share, std::initializer_list<int> hours) {
  // With share 0.7 and three hours, each of them gets about 0.233 and each of the other 21 about
  // 0.014. Without hours the loop never runs, so flat gives 1/24 everywhere.
  HourWeights weights;
  const double outside = (1 - share) / static_cast<double>(24 - hours.size());
  weights.fill(outside);
  for (const int hour : hours) weights[static_cast<std::size_t>(hour)] = share / static_cast<double>(hours.size());
  return weights;
}

std::optional<HourWeights> weights_listed(std::string_view text) {
  HourWeights weights{};
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  for (std::size_t hour = 0; hour < weights.size(); ++hour) {
    if (hour > 0 && (at == end || *at++ != ',')) return std::nullopt;
    const auto [next, error] = std::from_chars(at, end, weights[hour]);
    // Written as a negated comparison so that nan, which from_chars can read, is refused too.
    if (error != std::errc() || !(weights[hour] >= 0) || !std::isfinite(weights[hour])) return std::nullopt;
    at = next;
  }
  // Text left over, such as a 25th weight, is refused.
  if (at != end || std::accumulate(weights.begin(), weights.end(), 0.0) <= 0) return std::nullopt;
  return weights;
}

}  // namespace

std::optional<HourWeights> release_shape(std::string_view text) {
  if (text == "peaks3") return concentrated(0.7, {10, 15, 21});
  if (text == "day10") return concentrated(0.8, {9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
  if (text == "flat") return concentrated(0, {});
  return weights_listed(text);
}

HourWeights hour_shares(const HourWeights& weights) {
  const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
  HourWeights shares{};
  // Shares of 0 instead of a division by 0; release_times then skips each hour.
  if (sum <= 0) return shares;
  std::transform(weights.begin(), weights.end(), shares.begin(), [sum](double w) { return w / sum; });
  return shares;
}

std::vector<std::chrono::steady_clock::time_point> release_times(const TaskRelease& release, long long day) {
  using Clock = std::chrono::steady_clock;
  std::vector<Clock::time_point> times;
  if (release.day_length <= Clock::duration::zero() || !(release.tasks_per_day > 0)) return times;
  const auto seed = static_cast<std::uint32_t>(release.seed);
  // seed_seq keeps 32 bits of each number, so seed and day go in as halves.
  std::seed_seq seeds{seed, static_cast<std::uint32_t>(release.seed >> 32), static_cast<std::uint32_t>(day),
                      static_cast<std::uint32_t>(static_cast<unsigned long long>(day) >> 32)};
  std::mt19937_64 draw(seeds);
  // In fractional seconds: on a day of 240 seconds an hour lasts 10, so hour 10 with within at 0.5
  // falls 105 seconds into the day.
  const std::chrono::duration<double> hour_length = std::chrono::duration<double>(release.day_length) / 24;
  const Clock::time_point day_begins = release.day_start + day * release.day_length;
  const HourWeights shares = hour_shares(release.hour_weights);
  for (std::size_t hour = 0; hour < shares.size(); ++hour) {
    // A Poisson distribution needs a mean above 0.
    if (shares[hour] <= 0) continue;
    const std::size_t first = times.size();
    // Counts of a Poisson process in each hour, then times uniform within it: the same
    // process as one whose rate steps from hour to hour.
    const int count = std::poisson_distribution<int>(release.tasks_per_day * shares[hour])(draw);
    for (int i = 0; i < count; ++i) {
      const double within = std::uniform_real_distribution<double>(0, 1)(draw);
      times.push_back(day_begins + std::chrono::duration_cast<Clock::duration>(
                                       hour_length * (static_cast<double>(hour) + within)));
    }
    // Hours are visited in order, so sorting each one's own times leaves the whole day sorted.
    std::sort(times.begin() + static_cast<std::ptrdiff_t>(first), times.end());
  }
  return times;
}

}  // namespace qtf::sim
