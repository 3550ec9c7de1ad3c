// Tasks released over a day: the shapes, the Poisson process drawn from a seed, and the
// simulator putting each task in the hall on time and giving it to the first post-back.
#include "task_release.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numeric>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "raw_client.h"
#include "site_simulator.h"
#include "sitesim_options.h"

namespace qtf::sim {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kGrabbed = "成功抢到此任务";
constexpr std::string_view kTakenByOthers = "该任务已被其它接手接走";
constexpr std::string_view kGbkTaken =  // 当前任务已被其它接手接走
    "\xb5\xb1\xc7\xb0\xc8\xce\xce\xf1\xd2\xd1\xb1\xbb\xc6\xe4\xcb\xfc\xbd\xd3\xca\xd6\xbd\xd3\xd7\xdf";

double share_of(const HourWeights& shares, std::initializer_list<int> hours) {
  double sum = 0;
  for (const int hour : hours) sum += shares[static_cast<std::size_t>(hour)];
  return sum;
}

TEST(ReleaseShape, NamesAndListsGiveTheSharesOfTheDay) {
  const HourWeights peaks3 = hour_shares(*release_shape("peaks3"));
  EXPECT_NEAR(share_of(peaks3, {10, 15, 21}), 0.7, 1e-12);
  EXPECT_NEAR(peaks3[0], 0.3 / 21, 1e-12);
  const HourWeights day10 = hour_shares(*release_shape("day10"));
  EXPECT_NEAR(share_of(day10, {9, 10, 11, 12, 13, 14, 15, 16, 17, 18}), 0.8, 1e-12);
  EXPECT_NEAR(day10[19], 0.2 / 14, 1e-12);
  for (const double share : hour_shares(*release_shape("flat"))) EXPECT_NEAR(share, 1.0 / 24, 1e-12);

  const auto listed = release_shape("0,0,0,0,0,0,0,0,1,1,1,1,1,1,1,1,1,1,1,1,0.5,0.5,0,0");
  ASSERT_TRUE(listed);
  EXPECT_NEAR(hour_shares(*listed)[8], 1.0 / 13, 1e-12);
  EXPECT_NEAR(hour_shares(*listed)[20], 0.5 / 13, 1e-12);

  const char* const refused[] = {
      "",
      "peaks",
      "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",        // 23
      "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",    // 25
      "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,",     // a comma after the last
      "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,-1",     // negative
      "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,nan",
      "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,inf",
      "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1x",
      "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",      // no task ever
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(release_shape(text));
  }
}

TEST(ReleaseTimes, CountsPerHourFollowTheProfile) {
  constexpr int kDays = 200;
  for (const char* shape : {"peaks3", "day10", "flat"}) {
    SCOPED_TRACE(shape);
    const TaskRelease release{.hour_weights = *release_shape(shape), .tasks_per_day = 120,
                              .day_length = 24s, .day_start = Clock::time_point() + 1h, .seed = 7};
    std::array<int, 24> counts{};
    for (int day = 0; day < kDays; ++day) {
      const auto times = release_times(release, day);
      ASSERT_TRUE(std::is_sorted(times.begin(), times.end()));
      for (const Clock::time_point at : times) {
        const auto since_day = at - release.day_start - day * release.day_length;
        ASSERT_GE(since_day, 0s);
        ASSERT_LT(since_day, release.day_length);
        ++counts[static_cast<std::size_t>(since_day / 1s)];  // an hour is a second here
      }
    }
    const HourWeights shares = hour_shares(release.hour_weights);
    for (std::size_t hour = 0; hour < 24; ++hour) {
      SCOPED_TRACE(hour);
      const double expected = kDays * release.tasks_per_day * shares[hour];
      EXPECT_NEAR(counts[hour], expected, 4 * std::sqrt(expected));  // a Poisson count's spread
    }
  }
}

TEST(ReleaseTimes, EachDayComesFromTheSeedAndItsNumberAlone) {
  TaskRelease release{.hour_weights = *release_shape("flat"), .tasks_per_day = 50, .day_length = 10s, .seed = 3};
  const auto day2 = release_times(release, 2);
  EXPECT_EQ(release_times(release, 2), day2);  // asked again, or before day 1
  EXPECT_NE(release_times(release, 1), day2);
  release.seed = 4;
  EXPECT_NE(release_times(release, 2), day2);
  release.tasks_per_day = 0;
  EXPECT_TRUE(release_times(release, 2).empty());
}

std::vector<std::string> hall_ids(std::string_view hall) {
  std::vector<std::string> ids;
  const std::regex task(R"(RobTask\((\d+)\))");
  for (std::cregex_iterator it(hall.begin(), hall.end(), task), end; it != end; ++it) ids.push_back((*it)[1]);
  return ids;
}

std::string post_back_body(const Scenario& s) {
  return "__VIEWSTATE=" + s.view_state + "&__VIEWSTATEGENERATOR=" + s.view_state_generator +
         "&ridBuyer2=" + s.buyers.front().id + "&dosubmit=+%E6%8F%90++%E4%BA%A4+&hidBuyer=1";
}

TEST(TaskRelease, TasksAppearOnTimeAndGoToTheFirstPostBack) {
  SiteSimulator sim;
  ASSERT_TRUE(sim.start());
  // Half of day 0 gone: its first tasks are due, the others still to come.
  const TaskRelease release{.hour_weights = *release_shape("flat"), .tasks_per_day = 40, .day_length = 1h,
                            .day_start = Clock::now() - 30min, .seed = 11};
  sim.change_scenario([&](Scenario& s) {
    s.tasks = {{"17", "50.00", "5.00"}};
    s.preset_sessions = {"worker-a", "worker-b"};
    s.release = release;
  });
  const std::string a = "ASP.NET_SessionId=worker-a";
  const std::string b = "ASP.NET_SessionId=worker-b";
  const std::vector<std::string> shown = hall_ids(get(sim, "/member/taskHall/", a).body);
  const Clock::time_point asked_at = sim.requests().back().received_at;

  std::vector<std::string> due;  // newest first, above the task listed
  for (const Clock::time_point at : release_times(release, 0)) {
    if (at <= asked_at) due.insert(due.begin(), std::to_string(release.first_id + static_cast<long long>(due.size())));
  }
  ASSERT_GE(due.size(), 5u);
  due.push_back("17");
  EXPECT_EQ(shown, due);

  const std::string task = shown.front();
  const std::string buyer_url = "/member/view/choiceBuyer.aspx?flag=0&itemId=" + task;
  const std::string body = post_back_body(sim.scenario());
  EXPECT_NE(post(sim, buyer_url, body, a).body.find(kGrabbed), std::string::npos);
  const Clock::time_point taken_at = sim.requests().back().received_at;
  // The one who comes second finds it taken, on the buyer page and at the post-back.
  EXPECT_NE(get(sim, buyer_url, b).body.find(kGbkTaken), std::string::npos);
  EXPECT_NE(post(sim, buyer_url, body, b).body.find(kTakenByOthers), std::string::npos);
  EXPECT_NE(post(sim, buyer_url, body, a).body.find(kTakenByOthers), std::string::npos);
  EXPECT_EQ(sim.grabbed_tasks(), std::vector<std::string>{task});

  const std::vector<std::string> after = hall_ids(get(sim, "/member/taskHall/", b).body);
  EXPECT_EQ(std::set<std::string>(after.begin(), after.end()).count(task), 0u);
  const std::vector<ReleasedTask> record = sim.released_tasks();
  ASSERT_GE(record.size(), due.size() - 1);
  for (const ReleasedTask& t : record) {
    SCOPED_TRACE(t.id);
    EXPECT_EQ(t.taken_by, t.id == task ? "worker-a" : "");
    if (t.id == task) {
      EXPECT_EQ(t.taken_at, taken_at);
    }
    EXPECT_LE(t.released_at, sim.requests().back().received_at);
  }
}

TEST(TaskRelease, ReleaseOptionsOfTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    bool valid;
  };
  const Case cases[] = {
      {{"--release", "peaks3"}, true},
      {{"--release", "day10", "--tasks-per-day", "100", "--day-seconds", "240", "--seed", "0"}, true},
      {{"--release", "flat", "--day-seconds", "0"}, false},
      {{"--release", "flat", "--tasks-per-day", "0"}, false},
      {{"--release", "peaks"}, false},
      {{"--day-seconds", "240"}, false},  // nothing released
      {{"--seed", "3", "--status", "429"}, false},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += arg + " ";
    SCOPED_TRACE(line);
    EXPECT_EQ(parse_sitesim_options(c.args).has_value(), c.valid);
  }
  const auto options =
      parse_sitesim_options({"--scenario", "empty", "--release", "day10", "--day-seconds", "240", "--seed", "9"});
  ASSERT_TRUE(options);
  const Clock::time_point started = Clock::now();
  const Scenario scenario = scenario_of(*options, started);
  ASSERT_TRUE(scenario.release);
  EXPECT_EQ(scenario.release->hour_weights, *release_shape("day10"));
  EXPECT_EQ(scenario.release->tasks_per_day, 240);
  EXPECT_EQ(scenario.release->day_length, 240s);
  EXPECT_EQ(scenario.release->day_start, started);
  EXPECT_EQ(scenario.release->seed, 9u);
  EXPECT_FALSE(scenario_of(*parse_sitesim_options({}), started).release);
}

}  // namespace
}  // namespace qtf::sim
