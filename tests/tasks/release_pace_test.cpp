// 按时段调速: the release rate learnt from the history, the periods planned from it, and
// hosting following the plan hour by hour.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "clocked_site_fixture.h"
#include "page_fixtures.h"
#include "tasks/pace/release_plan.h"
#include "tasks/pace/release_rate.h"

namespace qtf {
namespace {

using namespace std::chrono_literals;

double seconds_of(HostingClock::duration d) { return std::chrono::duration<double>(d).count(); }

// Every hour of the week hosted hosted_hours, with tasks_per_hour of hosting, changed by
// edit; a history ready to plan on unless edit says otherwise.
ReleaseHistory history_of(double hosted_hours, double tasks_per_hour,
                          const std::function<void(ReleaseHistory&)>& edit = nullptr) {
  ReleaseHistory history{.hosted_days = 28, .tasks_seen = 1000};
  for (HourSeen& hour : history.hours) hour = {.new_tasks = hosted_hours * tasks_per_hour, .hosted_hours = hosted_hours};
  if (edit) edit(history);
  return history;
}

TEST(ReleaseRate, CountsTasksPerHourHostedAndLeansOnWhatIsKnownWhereLittleIs) {
  struct Case {
    const char* name;
    ReleaseHistory history;
    int hour;
    double low, high;  // the rate of that hour lies within
  };
  const std::vector<Case> cases = {
      {"an hour busy every day, eight weeks of it: its own count per hour hosted", history_of(8, 2, [](ReleaseHistory& h) {
         for (int day = 0; day < 7; ++day) h.hours[static_cast<std::size_t>(day * 24 + 10)] = {.new_tasks = 160, .hosted_hours = 8};
       }), 10, 18, 20},
      {"busy on one day only: nearer its hour of the other days than its own count", history_of(8, 2, [](ReleaseHistory& h) {
         h.hours[10] = {.new_tasks = 160, .hosted_hours = 8};
       }), 10, 2, 11},
      {"an hour never hosted is unknown, not empty: its hour of the other days", history_of(4, 6, [](ReleaseHistory& h) {
         h.hours[24 + 9] = {};  // Tuesday 09:00 never hosted
       }), 24 + 9, 5.9, 6.1},
      {"an hour hosted once leans on its hour of the day", history_of(8, 1, [](ReleaseHistory& h) {
         h.hours[9] = {.new_tasks = 10, .hosted_hours = 1};
       }), 9, 1.5, 5},
      {"a lone task moves a quiet week little", history_of(1, 0, [](ReleaseHistory& h) {
         h.hours[9].new_tasks = 1;
       }), 9, 0, 0.02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReleaseRate rate = estimate_release_rate(c.history);
    EXPECT_GE(rate.per_hour[static_cast<std::size_t>(c.hour)], c.low);
    EXPECT_LE(rate.per_hour[static_cast<std::size_t>(c.hour)], c.high);
  }
  const auto rate_at_10 = [](double tasks, double hosted_hours) {
    return estimate_release_rate(history_of(8, 2, [&](ReleaseHistory& h) {
             h.hours[10] = {.new_tasks = tasks, .hosted_hours = hosted_hours};
           })).per_hour[10];
  };
  EXPECT_GT(rate_at_10(80, 4), rate_at_10(80, 8)) << "the same tasks in half the hosting: a higher rate";
}

TEST(ReleaseRate, IsReadyWithAWeekOfHostedDaysAndAFewDozenTasks) {
  struct Case {
    int days, tasks;
    bool ready;
  };
  const Case cases[] = {{0, 0, false}, {6, 500, false}, {7, 29, false}, {7, 30, true}, {60, 5000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.days) + " days, " + std::to_string(c.tasks) + " tasks");
    ReleaseHistory history = history_of(2, 1);
    history.hosted_days = c.days;
    history.tasks_seen = c.tasks;
    const ReleaseRate rate = estimate_release_rate(history);
    EXPECT_EQ(rate.ready, c.ready);
    EXPECT_EQ(rate.hosted_days, c.days);
    EXPECT_EQ(rate.tasks_seen, c.tasks);
  }
}

TEST(ReleaseRate, HoursOfTheWeekStartOnMondayInLocalTime) {
  const ScopedEnvironment zone("TZ", "Asia/Shanghai");
  struct Case {
    std::time_t at;
    int hour;
  };
  const Case cases[] = {
      {1700000000, 24 + 24 + 6},  // Wed 2023-11-15 06:13 in Shanghai (Tue 22:13 UTC)
      {1699804800, 0},            // Mon 2023-11-13 00:00
      {1699804799, 167},          // Sun 23:59:59
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    EXPECT_EQ(hour_of_week(c.at), c.hour);
  }
}

// Requests the day from hour first of these periods makes within the hours.
double day_requests(const WeekPeriods& periods, const HostingHours& hours, int first) {
  const std::array<double, 24> within = hours_within(hours);
  double requests = 0;
  for (int hour = first; hour < first + 24; ++hour)
    requests += within[static_cast<std::size_t>(hour % 24)] * 3600 / seconds_of(periods[static_cast<std::size_t>(hour)]);
  return requests;
}

// Rates of a week where share of the tasks come out in the given hours of each day.
std::array<double, kHoursOfWeek> bunched(const std::vector<int>& busy_hours, double share) {
  std::array<double, kHoursOfWeek> rate{};
  const double busy = share / static_cast<double>(busy_hours.size());
  const double quiet = (1 - share) / static_cast<double>(24 - busy_hours.size());
  for (int hour = 0; hour < kHoursOfWeek; ++hour) {
    const bool is_busy = std::find(busy_hours.begin(), busy_hours.end(), hour % 24) != busy_hours.end();
    rate[static_cast<std::size_t>(hour)] = 100 * (is_busy ? busy : quiet);
  }
  return rate;
}

TEST(ReleasePlan, SpendsTheSameRequestsWithinTheLimitsWhereTasksAppear) {
  const HostingHours always;
  const HostingHours daytime = hosting_hours_from("08:00", "20:30");
  struct Case {
    const char* name;
    std::array<double, kHoursOfWeek> rate;
    HostingClock::duration period;
    HostingHours hours;
  };
  const std::vector<Case> cases = {
      {"70% in three hours", bunched({9, 13, 20}, 0.7), 1s, always},
      {"80% in ten day hours", bunched({8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, 0.8), 1s, always},
      {"a peak past what twice the rate can take", bunched({13}, 0.99), 2s, always},
      {"a short period: never under half a second", bunched({9, 13, 20}, 0.7), 600ms, always},
      {"within the hosting hours only", bunched({9, 13, 20}, 0.7), 1s, daytime},
      {"a Monday busier than the other days", [] {
         std::array<double, kHoursOfWeek> rate = bunched({9, 13, 20}, 0.7);
         for (int hour = 0; hour < 24; ++hour) rate[static_cast<std::size_t>(hour)] *= 10;
         return rate;
       }(), 1s, always},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WeekPeriods periods = plan_release_periods(c.rate, c.period, c.hours);
    WeekPeriods even;
    even.fill(c.period);
    const double budget = day_requests(even, c.hours, 0);
    for (int first = 0; first < kHoursOfWeek; first += 24) {
      EXPECT_NEAR(day_requests(periods, c.hours, first), budget, budget * 0.001) << "each day keeps the budget, from hour " << first;
    }
    const HostingClock::duration fastest = std::max<HostingClock::duration>(c.period / 2, 500ms);
    const std::array<double, 24> within = hours_within(c.hours);
    for (int hour = 0; hour < kHoursOfWeek; ++hour) {
      SCOPED_TRACE("hour " + std::to_string(hour));
      const HostingClock::duration planned = periods[static_cast<std::size_t>(hour)];
      if (within[static_cast<std::size_t>(hour % 24)] == 0) {
        EXPECT_EQ(planned, c.period) << "outside the hours";
        continue;
      }
      EXPECT_GE(planned, fastest - 1us);
      EXPECT_LE(planned, 3 * c.period + 1us);
      // Busier hours are asked more often.
      const int next = (hour + 1) % kHoursOfWeek;
      if (within[static_cast<std::size_t>(next % 24)] > 0 && c.rate[static_cast<std::size_t>(next)] > c.rate[static_cast<std::size_t>(hour)]) {
        EXPECT_LE(periods[static_cast<std::size_t>(next)], planned);
      }
    }
  }
}

TEST(ReleasePlan, AFlatRateOrNoTasksKeepThePeriod) {
  std::array<double, kHoursOfWeek> flat{};
  flat.fill(3);
  for (const auto& rate : {flat, std::array<double, kHoursOfWeek>{}}) {
    const WeekPeriods periods = plan_release_periods(rate, 1500ms, HostingHours{});
    for (const HostingClock::duration period : periods) EXPECT_NEAR(seconds_of(period), 1.5, 1e-6);
  }
}

TEST(ReleasePlan, ClippedPeaksLeaveTheirShareToTheOtherHours) {
  // One hour holds nearly every task: it runs at twice the rate, and the rest of the budget
  // goes to the other hours, which run faster than three periods.
  const WeekPeriods periods = plan_release_periods(bunched({13}, 0.99), 3s, HostingHours{});
  EXPECT_EQ(periods[13], 1500ms);
  EXPECT_LT(periods[2], 9s);
  EXPECT_GT(periods[2], 3s);
  // Under a second, half a second is the fastest.
  EXPECT_EQ(plan_release_periods(bunched({13}, 0.99), 1s, HostingHours{})[13], 500ms);
}

// Hosting follows the plan hour by hour: the clocks start on a Tuesday, 22:13:20 UTC, in
// hour 46 of the week; at 23:00 hour 47 begins.
class ReleasePaceTest : public ClockedSiteTest {
 protected:
  void SetUp() override {
    ClockedSiteTest::SetUp();
    use_tasks({{"17", "12.00", "3.50"}});
    window.boxes[FilterBox::kPeriod] = "2";
  }
  static ReleaseRate busy_at_22() {
    ReleaseRate rate = estimate_release_rate(history_of(8, 0.5, [](ReleaseHistory& h) {
      for (int day = 0; day < 7; ++day) h.hours[static_cast<std::size_t>(day * 24 + 22)].new_tasks = 8 * 40;
    }));
    EXPECT_TRUE(rate.ready);
    return rate;
  }
  Text shown() const { return hosting_status_text(window.shown_statuses.back()); }
};

bool contains(const Text& text, const char* utf8) { return text.find(gbk(utf8)) != Text::npos; }

TEST_F(ReleasePaceTest, TheTickOfEachHourWaitsThatHoursPlannedPeriod) {
  const ReleaseRate rate = busy_at_22();
  const WeekPeriods plan = plan_release_periods(rate.per_hour, 2s, HostingHours{});
  ASSERT_LT(plan[46], plan[47]);
  flow.set_release_rate(rate);
  ASSERT_TRUE(start_hosting());
  EXPECT_EQ(timer_wait(), plan[46]) << "the first tick a planned period away";
  tick();
  EXPECT_EQ(timer_wait(), plan[46]);
  EXPECT_TRUE(contains(shown(), "（按时段调速）")) << shown();

  pass(std::chrono::seconds(kWallStart + 2800 - clocks.wall_now()));  // 23:00:00
  run(flow.timer_fired());
  EXPECT_EQ(timer_wait(), plan[47]) << "the next hour's period";

  flow.set_release_rate(std::nullopt);
  tick();
  EXPECT_EQ(timer_wait(), 2s) << "off: the period evenly";
  EXPECT_FALSE(contains(shown(), "按时段调速")) << shown();
}

TEST_F(ReleasePaceTest, ATooShortHistoryKeepsThePeriodAndSaysWhy) {
  flow.set_release_rate(estimate_release_rate({.hosted_days = 3, .tasks_seen = 12}));
  ASSERT_TRUE(start_hosting());
  EXPECT_EQ(timer_wait(), 2s);
  EXPECT_TRUE(contains(shown(), "每 2 秒 · 按时段调速：记录不足（已托管 3/7 天，见到 12/30 个任务）")) << shown();
}

TEST_F(ReleasePaceTest, AWaitTheServiceAskedForStillWinsOverThePlan) {
  flow.set_release_rate(busy_at_22());
  ASSERT_TRUE(start_hosting());
  sim.change_scenario([](sim::Scenario& s) {
    s.fault = sim::Fault::kStandIn;
    s.fault_path = "/member/taskHall/";
    s.stand_in = {.status = 429, .retry_after = "30"};
  });
  tick();
  EXPECT_EQ(timer_wait(), 30s);
}

}  // namespace
}  // namespace qtf
