#include "tasks/pace/release_plan.h"

#include <algorithm>
#include <cmath>

namespace qtf {
namespace {

constexpr double kSecondsAnHour = 3600;

double seconds(HostingClock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// Requests in the hosting hours of the day from hour first (of the week) at
// requests_per_hour(h) in hour h.
template <typename PerHour>
double day_requests(const std::array<double, 24>& within, int first, PerHour requests_per_hour) {
  double requests = 0;
  for (int hour = first; hour < first + 24; ++hour) requests += within[static_cast<std::size_t>(hour % 24)] * requests_per_hour(hour);
  return requests;
}

}  // namespace

std::array<double, 24> hours_within(const HostingHours& hours) {
  std::array<double, 24> within{};
  for (int minute = 0; minute < 24 * 60; ++minute) {
    bool in = true;
    if (!hours.always()) {
      in = *hours.from < *hours.to ? minute >= *hours.from && minute < *hours.to
                                   : minute >= *hours.from || minute < *hours.to;
    }
    if (in) within[static_cast<std::size_t>(minute / 60)] += 1.0 / 60;
  }
  return within;
}

WeekPeriods plan_release_periods(const std::array<double, kHoursOfWeek>& rate, HostingClock::duration period,
                                 const HostingHours& hours, double exponent) {
  WeekPeriods periods;
  periods.fill(period);
  const std::array<double, 24> within = hours_within(hours);
  const double even = kSecondsAnHour / seconds(period);
  const double fastest = kSecondsAnHour / std::max(seconds(period) / kFastestPlannedRate, seconds(kShortestPlannedPeriod));
  const double slowest = kSecondsAnHour / (3 * seconds(period));
  // Each day spends its own budget, so that no day asks more than the period would, however
  // the days of the week differ.
  for (int first = 0; first < kHoursOfWeek; first += 24) {
    std::array<double, 24> weight{};
    double heaviest = 0;
    double lightest = HUGE_VAL;  // of the weights above 0
    for (int hour = 0; hour < 24; ++hour) {
      const double w = std::pow(std::max(rate[static_cast<std::size_t>(first + hour)], 0.0), exponent);
      weight[static_cast<std::size_t>(hour)] = w;
      if (within[static_cast<std::size_t>(hour)] <= 0 || w <= 0) continue;
      heaviest = std::max(heaviest, w);
      lightest = std::min(lightest, w);
    }
    if (heaviest <= 0) continue;
    const double budget = day_requests(within, first, [&](int) { return even; });
    const auto clipped = [&](double scale, int hour) {
      return std::clamp(scale * weight[static_cast<std::size_t>(hour - first)], slowest, fastest);
    };
    // The spend grows with the scale: halve the interval of scales, in logarithms, until it
    // meets the budget. At the lowest scale every hour runs at its slowest, at the highest
    // every hour with tasks at its fastest.
    double low = std::log(slowest / heaviest) - 1;
    double high = std::log(fastest / lightest) + 1;
    for (int step = 0; step < 200; ++step) {
      const double middle = (low + high) / 2;
      (day_requests(within, first, [&](int hour) { return clipped(std::exp(middle), hour); }) < budget ? low : high) = middle;
    }
    const double scale = std::exp((low + high) / 2);
    for (int hour = first; hour < first + 24; ++hour) {
      if (within[static_cast<std::size_t>(hour % 24)] <= 0) continue;
      periods[static_cast<std::size_t>(hour)] =
          std::chrono::duration_cast<HostingClock::duration>(std::chrono::duration<double>(kSecondsAnHour / clipped(scale, hour)));
    }
  }
  return periods;
}

void ReleasePlanner::set_rate(const ReleaseRate& rate) {
  rate_ = rate;
  made_.reset();
}

const WeekPeriods& ReleasePlanner::periods(HostingClock::duration period, const HostingHours& hours) {
  if (!made_ || made_->period != period || made_->hours != hours) {
    made_ = Made{.period = period, .hours = hours, .periods = plan_release_periods(rate_.per_hour, period, hours)};
  }
  return made_->periods;
}

HostingClock::duration ReleasePlanner::period_at(std::time_t at, HostingClock::duration period,
                                                 const HostingHours& hours) {
  if (!rate_.ready) return period;
  return periods(period, hours)[static_cast<std::size_t>(hour_of_week(at))];
}

}  // namespace qtf
