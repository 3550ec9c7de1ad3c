// 按时段调速 over simulated weeks, without real time or a network. Tasks appear as a
// Poisson process following the day's shape (the simulator's release_times); the program
// polls the hall by its own HostingSchedule, each hour's period from the real planner
// (estimate_release_rate, then plan_release_periods); three rivals poll evenly at the same
// daily budget, each from a random phase with waits drawn from 0.8 to 1.2 periods as
// 随机间隔 draws them, so that their phases drift against each other and no lucky spacing
// of three decides a run. Whoever reads the hall first after a release takes the task,
// each take a random grab time (up to kLongestGrab) after its read; the program sees a task
// when its read comes before the task left the hall.
//
// The planner learns either the shape itself (a history in which every task was seen) or
// what the program saw: twelve weeks hosted around the clock, the first planned evenly for
// want of history, the rate read again every hour from the 56 days before, as the window
// does. Figures are of the last four weeks, over seeds; the same releases, rival reads and
// grab times for every plan of a seed, so that a plan and the even one differ by the plan.
//
// With --hosted-by-requests the history counts an hour's hosting in hall requests at the
// period rather than in hours, so that an hour asked twice as often counts twice.
//
//   release_week_bench [--tasks-per-day N] [--seeds N] [--hosted-by-requests]   (120 and 5 without them)
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_reader.h"
#include "release_profile.h"
#include "tasks/pace/hosting_schedule.h"
#include "tasks/pace/release_plan.h"

namespace qtf::pace_bench {
namespace {

using namespace std::chrono_literals;
using Seconds = std::chrono::duration<double>;

constexpr HostingClock::duration kPeriod = 30s;
constexpr int kRivals = 3;
constexpr int kLearningWeeks = 8;
constexpr int kMeasuredWeeks = 4;
constexpr int kDays = 7 * (kLearningWeeks + kMeasuredWeeks);
constexpr double kLongestGrab = 0.2;  // seconds from a hall read to the post-back
constexpr double kSecondsADay = 86400;
const HostingClock::time_point kStart = HostingClock::time_point() + 1h;

std::time_t wall_at(HostingClock::time_point at) {
  return kMonday + std::chrono::duration_cast<std::chrono::seconds>(at - kStart).count();
}

struct Plan {
  const char* name;
  std::optional<double> exponent;  // unset: 按时段调速 off
  bool learnt = false;             // from what the program saw, else from the shape
  bool random_intervals = true;
};

struct Range {
  double low = HUGE_VAL;
  double high = -HUGE_VAL;
  void add(double value) {
    low = std::min(low, value);
    high = std::max(high, value);
  }
  void add(const Range& other) {
    add(other.low);
    add(other.high);
  }
  bool within(double tolerance) const { return low >= 1 - tolerance && high <= 1 + tolerance; }
};

struct Figures {
  double mean_delay = 0;  // seconds from a release to the program's first hall read after it
  double p95_delay = 0;
  double share = 0;       // of the tasks released, those the program took
  // A day's hall requests over the even budget, lowest and highest: as the plans in force
  // hour by hour meant them, and as sent, random waits and all.
  Range planned_day;
  Range sent_day;
};

struct Options {
  double tasks_per_day = 120;
  int seeds = 5;
  // The history counts an hour's hosting in hall requests at the period, not in hours.
  bool hosted_by_requests = false;
};

// What the history holds, per day and hour: the tasks first seen, and the hosting.
struct Seen {
  std::vector<std::array<int, 24>> tasks = std::vector<std::array<int, 24>>(kDays);
  std::vector<std::array<double, 24>> hosted = std::vector<std::array<double, 24>>(kDays);
};

// What the history gives at the start of hour now (hours since the start): the days from
// the one kReleaseHistoryDays before today's, every hour gone by hosted.
ReleaseHistory seen_history(const Seen& seen, int now) {
  ReleaseHistory history;
  const int today = now / 24;
  for (int day = std::max(0, today - kReleaseHistoryDays); day <= today; ++day) {
    const int hours = std::min(24, now - day * 24);
    if (hours >= 1) ++history.hosted_days;
    for (int hour = 0; hour < hours; ++hour) {
      const int tasks = seen.tasks[static_cast<std::size_t>(day)][static_cast<std::size_t>(hour)];
      HourSeen& of_week = history.hours[static_cast<std::size_t>(day % 7 * 24 + hour)];
      of_week.hosted_hours += seen.hosted[static_cast<std::size_t>(day)][static_cast<std::size_t>(hour)];
      of_week.new_tasks += tasks;
      history.tasks_seen += tasks;
    }
  }
  return history;
}

Figures simulate(const sim::HourWeights& weights, const Options& options, const Plan& plan, std::uint64_t seed) {
  const double tasks_per_day = options.tasks_per_day;
  const double period = Seconds(kPeriod).count();
  const sim::TaskRelease release{.hour_weights = weights, .tasks_per_day = tasks_per_day, .day_start = kStart,
                                 .seed = seed};
  std::mt19937_64 draw(seed);
  const auto uniform = [&draw](double high) { return std::uniform_real_distribution<double>(0, high)(draw); };
  // Every rival's hall reads, seconds from the start, until a period past the last day.
  std::array<std::vector<double>, kRivals> rival_reads;
  for (std::vector<double>& reads : rival_reads) {
    for (double at = uniform(period); at < kDays * kSecondsADay + period;
         at += period * (kShortestRandomWait + uniform(kLongestRandomWait - kShortestRandomWait))) {
      reads.push_back(at);
    }
  }

  std::mt19937_64 wait_draw(seed + 1);
  HostingSchedule schedule([&wait_draw] { return std::uniform_real_distribution<double>(0, 1)(wait_draw); });
  schedule.set_random_intervals(plan.random_intervals);
  std::optional<WeekPeriods> periods;
  if (plan.exponent) {
    schedule.set_plan([&periods](std::time_t at, HostingClock::duration even, const HostingHours&) {
      return periods ? (*periods)[static_cast<std::size_t>(hour_of_week(at))] : even;
    });
  }
  schedule.start(kPeriod, kStart, wall_at(kStart));

  const ReleaseHistory shape_history = profile_history(weights, tasks_per_day, kReleaseHistoryDays / 7);
  Seen seen;
  std::vector<double> planned(kDays);  // each day's hall requests as planned
  std::vector<double> polls;  // seconds from the start
  std::vector<double> delays;
  int won = 0;
  for (int day = 0; day < kDays; ++day) {
    const auto released = sim::release_times(release, day);
    auto task = released.begin();
    for (int hour = 0; hour < 24; ++hour) {
      const int now = day * 24 + hour;
      if (plan.exponent && (plan.learnt || now == 0)) {
        const ReleaseRate rate = estimate_release_rate(plan.learnt ? seen_history(seen, now) : shape_history);
        periods.reset();
        if (rate.ready) periods = plan_release_periods(rate.per_hour, kPeriod, HostingHours{}, *plan.exponent);
      }
      planned[static_cast<std::size_t>(day)] +=
          3600 / Seconds(periods ? (*periods)[static_cast<std::size_t>(day % 7 * 24 + hour)] : kPeriod).count();
      const HostingClock::time_point hour_end = kStart + std::chrono::hours(now + 1);
      while (polls.empty() || polls.back() < Seconds(hour_end - kStart).count()) {
        const HostingClock::time_point at = schedule.next_tick_at();
        schedule.tick_started(at, wall_at(at));
        schedule.tick_ended(at, wall_at(at));
        polls.push_back(Seconds(at - kStart).count());
      }
      const auto hour_reads = std::lower_bound(polls.begin(), polls.end(), Seconds(hour_end - kStart).count()) -
                              std::lower_bound(polls.begin(), polls.end(), now * 3600.0);
      seen.hosted[static_cast<std::size_t>(day)][static_cast<std::size_t>(hour)] =
          options.hosted_by_requests ? static_cast<double>(hour_reads) * period / 3600 : 1;
      for (; task != released.end() && *task < hour_end; ++task) {
        const double at = Seconds(*task - kStart).count();
        const double read = *std::lower_bound(polls.begin(), polls.end(), at);
        const double take = read + uniform(kLongestGrab);
        double rivals_take = HUGE_VAL;
        for (const std::vector<double>& reads : rival_reads) {
          rivals_take = std::min(rivals_take, *std::lower_bound(reads.begin(), reads.end(), at) + uniform(kLongestGrab));
        }
        const auto read_hour = static_cast<std::size_t>(read / 3600);
        if (read < rivals_take && read_hour / 24 < seen.tasks.size()) ++seen.tasks[read_hour / 24][read_hour % 24];
        if (day >= 7 * kLearningWeeks) {
          delays.push_back(read - at);
          won += take < rivals_take;
        }
      }
    }
  }

  Figures figures;
  for (int day = 7 * kLearningWeeks; day < kDays; ++day) {
    const auto first = std::lower_bound(polls.begin(), polls.end(), day * kSecondsADay);
    const auto end = std::lower_bound(polls.begin(), polls.end(), (day + 1) * kSecondsADay);
    figures.sent_day.add(static_cast<double>(end - first) / (kSecondsADay / period));
    figures.planned_day.add(planned[static_cast<std::size_t>(day)] / (kSecondsADay / period));
  }
  double sum = 0;
  for (const double delay : delays) sum += delay;
  figures.mean_delay = sum / static_cast<double>(delays.size());
  const auto p95 = delays.begin() + static_cast<std::ptrdiff_t>(delays.size() * 95 / 100);
  std::nth_element(delays.begin(), p95, delays.end());
  figures.p95_delay = *p95;
  figures.share = won / static_cast<double>(delays.size());
  return figures;
}

// The mean of values, and its standard error.
struct Spread {
  double mean = 0;
  double error = 0;
};

Spread spread_of(const std::vector<double>& values) {
  const auto n = static_cast<double>(values.size());
  Spread s;
  for (const double v : values) s.mean += v / n;
  if (values.size() < 2) return s;
  double squares = 0;
  for (const double v : values) squares += (v - s.mean) * (v - s.mean);
  s.error = std::sqrt(squares / (n - 1) / n);
  return s;
}

const char* mark(bool met) { return met ? "meets" : "MISSES"; }

int run(const Options& options) {
  const int seeds = options.seeds;
  use_utc();
  static const Plan kPlans[] = {
      {"even", std::nullopt},
      {"even, fixed waits", std::nullopt, false, false},
      {"shape ^0.50", 0.5},
      {"shape ^0.75", 0.75},
      {"shape ^1.00", 1.0},
      {"seen ^0.50", 0.5, true},
      {"seen ^0.75", 0.75, true},
      {"seen ^1.00", 1.0, true},
  };
  std::printf("按时段调速 over simulated weeks: %.0f tasks a day, period %.0f s, %d rivals polling evenly, random waits "
              "0.8-1.2 unless fixed;\nweeks %d-%d, %d seeds: means and their standard errors; \"shape\": planned on the "
              "day's own shape, \"seen\": on what the program saw;\n^ the exponent (%.2f in force); /even and /rival "
              "of each seed's own even run and rivals\n",
              options.tasks_per_day, Seconds(kPeriod).count(), kRivals, kLearningWeeks + 1, kLearningWeeks + kMeasuredWeeks,
              seeds, kReleaseExponent);
  std::printf("%-7s %-18s %8s %7s %13s %7s %12s  %s\n", "shape", "plan", "delay s", "p95 s", "/even", "won", "/rival",
              "day's hall requests / budget: planned, sent");
  bool met = true;
  for (const char* shape : kShapes) {
    const sim::HourWeights weights = *sim::release_shape(shape);
    std::vector<Figures> even;
    for (int seed = 1; seed <= seeds; ++seed) {
      even.push_back(simulate(weights, options, kPlans[0], static_cast<std::uint64_t>(seed)));
    }
    for (const Plan& plan : kPlans) {
      std::vector<double> delay, p95, to_even, share, to_rival;
      Range planned_day;
      Range sent_day;
      for (int seed = 1; seed <= seeds; ++seed) {
        const Figures f = &plan == &kPlans[0] ? even[static_cast<std::size_t>(seed - 1)]
                                              : simulate(weights, options, plan, static_cast<std::uint64_t>(seed));
        delay.push_back(f.mean_delay);
        p95.push_back(f.p95_delay);
        to_even.push_back(f.mean_delay / even[static_cast<std::size_t>(seed - 1)].mean_delay);
        share.push_back(f.share);
        to_rival.push_back(f.share / ((1 - f.share) / kRivals));
        planned_day.add(f.planned_day);
        sent_day.add(f.sent_day);
      }
      const Spread ratio = spread_of(to_even);
      const Spread won = spread_of(to_rival);
      std::printf("%-7s %-18s %8.2f %7.2f %7.3f±%.3f %6.1f%% %6.2f±%.2f  %.4f-%.4f %.4f-%.4f\n", shape, plan.name,
                  spread_of(delay).mean, spread_of(p95).mean, ratio.mean, ratio.error, 100 * spread_of(share).mean,
                  won.mean, won.error, planned_day.low, planned_day.high, sent_day.low, sent_day.high);
      if (!plan.learnt || plan.exponent != kReleaseExponent) continue;
      const std::string_view name = shape;
      const bool delay_met = name == "peaks3" ? ratio.mean <= 0.7 : name != "flat" || ratio.mean - 1 <= 2 * ratio.error;
      met = met && delay_met && planned_day.within(0.01);
    }
  }
  std::printf("targets, seen ^%.2f: peaks3 delay at most 0.70x even, flat no more than 2 standard errors above it, "
              "every day's hall requests as planned within 1%% of the even budget: %s\n",
              kReleaseExponent, mark(met));
  return 0;
}

}  // namespace
}  // namespace qtf::pace_bench

int main(int argc, char** argv) {
  qtf::pace_bench::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--tasks-per-day" && i + 1 < argc) {
      options.tasks_per_day = std::atof(argv[++i]);
    } else if (option == "--seeds" && i + 1 < argc) {
      options.seeds = std::atoi(argv[++i]);
    } else if (option == "--hosted-by-requests") {
      options.hosted_by_requests = true;
    } else {
      std::fputs("usage: release_week_bench [--tasks-per-day N] [--seeds N] [--hosted-by-requests]\n", stderr);
      return 2;
    }
  }
  return qtf::pace_bench::run(options);
}
