// qitongfang --history-csv: which command lines ask for it, what it prints of a history,
// also one a running program is writing, and how it fails.
#include "history/history_command.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "history/history_csv.h"
#include "history/history_reader.h"
#include "history/history_store.h"
#include "testing/local_wall_time.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace qtf {
namespace {

struct Answer {
  std::optional<int> status;
  std::string out, errors;
};

// The plan of these tests: a period of 2 s at any hour, read back from 2026-03-09.
PlanBasis plan_basis() {
  return {.period = std::chrono::seconds(2), .now = local_wall_time(2026, 3, 9, 0, 0, 0)};
}

Answer answer(std::vector<const char*> arguments, const std::string& path,
              const std::function<PlanBasis()>& basis = plan_basis) {
  arguments.insert(arguments.begin(), "qitongfang");
  std::ostringstream out, errors;
  const std::optional<int> status =
      answered_history_csv(static_cast<int>(arguments.size()), arguments.data(), path, basis, out, errors);
  return {status, out.str(), errors.str()};
}

class HistoryCommandTest : public ::testing::Test {
 protected:
  // A day with a task taken, written as the running program writes it.
  void seed() {
    HistoryStore store(path_, {}, [] { return local_wall_time(2026, 3, 2, 10, 0, 5); });
    const std::time_t at = local_wall_time(2026, 3, 2, 10, 0, 0);
    store.tick_ended({.started_at = at,
                      .duration_ms = 100,
                      .seen = {{.task_id = "17", .price = "12.00", .reward = "3.50", .passed = true}},
                      .tries = {{.at = at, .task_id = "17", .price = "12.00", .reward = "3.50",
                                 .outcome = TryOutcome::kTaken, .detail = "buyer-b"}}});
  }
  std::string days() const { return days_csv(HistoryReader(path_).all_days()); }
  std::string tries() const {
    std::ostringstream out;
    write_tries_csv(HistoryReader(path_), out);
    return out.str();
  }

  const ScopedEnvironment zone_{"TZ", kBerlin};
  TempDir dir_;
  const std::string path_ = dir_.file("history.sqlite");
};

TEST_F(HistoryCommandTest, AsksForTheOptionAloneAndNeverAfterTheEndOfOptions) {
  seed();
  struct Case {
    const char* name;
    std::vector<const char*> arguments;
    std::optional<int> status;
    bool days;  // printed: the days, else the tries
  };
  const Case cases[] = {
      {"no option", {}, std::nullopt, false},
      {"Qt's options only", {"-platform", "offscreen"}, std::nullopt, false},
      {"the kind after a blank", {"--history-csv", "days"}, 0, true},
      {"the kind after =", {"--history-csv=tries"}, 0, false},
      {"after other options", {"-platform", "offscreen", "--history-csv", "days"}, 0, true},
      {"after the end of options", {"--", "--history-csv", "days"}, std::nullopt, false},
      {"another option of its spelling", {"--history-csvs", "days"}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Answer a = answer(c.arguments, path_);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.out, !c.status ? "" : c.days ? days() : tries());
    EXPECT_EQ(a.errors, "");
  }
  EXPECT_EQ(days().substr(days().find('\n') + 1), "2026-03-02,1,1,1,0,1,3.50,0\n");
}

TEST_F(HistoryCommandTest, AnUnknownOrMissingKindIsAUsageError) {
  for (const std::vector<const char*>& arguments :
       {std::vector<const char*>{"--history-csv", "weeks"}, {"--history-csv"}, {"--history-csv="}}) {
    SCOPED_TRACE(arguments.back());
    const Answer a = answer(arguments, path_);
    EXPECT_EQ(a.status, 2);
    EXPECT_EQ(a.out, "");
    EXPECT_EQ(a.errors, "qitongfang: --history-csv takes 'days', 'tries' or 'plan'\n"
                        "Try 'qitongfang --help' for more information.\n");
  }
}

// The command only reads: no history is an empty one and makes no file, and a history the
// program keeps open for writing is read beside it.
TEST_F(HistoryCommandTest, ReadsWithoutWriting) {
  const Answer none = answer({"--history-csv", "days"}, path_);
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, days_csv_header());
  EXPECT_FALSE(std::filesystem::exists(path_));

  HistoryStore running(path_);
  running.tick_ended({.started_at = local_wall_time(2026, 3, 2, 10, 0, 0),
                      .seen = {{.task_id = "17", .price = "12.00", .reward = "3.50", .passed = false}}});
  running.flush();
  const Answer beside = answer({"--history-csv", "days"}, path_);
  EXPECT_EQ(beside.status, 0);
  EXPECT_EQ(beside.out, days_csv_header() + "2026-03-02,1,0,0,0,0,0.00,0\n");
}

TEST_F(HistoryCommandTest, AHistoryThatCannotBeReadOrPrintedFails) {
  dir_.write("history.sqlite", "not a database, but long enough to be taken for one's first page");
  const Answer unreadable = answer({"--history-csv", "tries"}, path_);
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_EQ(unreadable.out, "");
  EXPECT_TRUE(unreadable.errors.starts_with("qitongfang: the history " + path_ + " cannot be read: "))
      << unreadable.errors;

  std::filesystem::remove(path_);
  std::ostringstream closed_output, errors;
  closed_output.setstate(std::ios::badbit);
  const char* arguments[] = {"qitongfang", "--history-csv", "days"};
  EXPECT_EQ(answered_history_csv(3, arguments, path_, plan_basis, closed_output, errors), 1);
}

// A row per hour of the week: the rate learnt and the period planned; a history too short to
// plan on keeps the period, and without a period that column is empty.
TEST_F(HistoryCommandTest, ThePlanHasARowForEveryHourOfTheWeek) {
  seed();  // one task, Monday 2 March 10:00, no hosting: too short to plan on
  const Answer a = answer({"--history-csv", "plan"}, path_);
  ASSERT_EQ(a.status, 0);
  std::istringstream lines(a.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "hour_of_week,tasks_per_hour,planned_period_s");
  int rows = 0;
  for (; std::getline(lines, line); ++rows) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(line.starts_with(std::to_string(rows) + ","));
    EXPECT_TRUE(line.ends_with(",2.000")) << "the period evenly";
  }
  EXPECT_EQ(rows, 168);

  const Answer no_period = answer({"--history-csv", "plan"}, path_, [] { return PlanBasis{}; });
  EXPECT_NE(no_period.out.find("\n10,0.000,\n"), std::string::npos) << no_period.out.substr(0, 200);

  // Eight days hosted from 09:00 to 12:00 with tasks at 10:00 each day: that hour is
  // planned faster than the period, the hours hosted without tasks slower; hours never
  // hosted are unknown and get about the week's mean.
  {
    HistoryStore store(path_, {}, [] { return local_wall_time(2026, 3, 9, 0, 0, 0); });
    int id = 0;
    for (int day = 1; day <= 8; ++day) {
      const std::time_t nine = local_wall_time(2026, 3, day, 9, 0, 0);
      store.hosting_started(nine, 2000);
      for (int task = 0; task < 10; ++task) {
        store.tick_ended({.started_at = nine + 3600 + task * 60,
                          .seen = {{.task_id = "P" + std::to_string(++id), .price = "50.00"}}});
      }
      store.tick_ended({.started_at = nine + 3 * 3600});
      store.hosting_stopped(nine + 3 * 3600, HostingStopReason::kWorker);
    }
  }
  const Answer planned = answer({"--history-csv", "plan"}, path_);
  std::istringstream rows_of_plan(planned.out);
  std::getline(rows_of_plan, line);
  std::vector<double> periods;
  while (std::getline(rows_of_plan, line)) periods.push_back(std::stod(line.substr(line.rfind(',') + 1)));
  ASSERT_EQ(periods.size(), 168u);
  EXPECT_LT(periods[10], 2.0) << "Monday 10:00";
  EXPECT_GE(periods[10], 1.0);
  EXPECT_GT(periods[9], 2.0) << "Monday 09:00";
  EXPECT_NEAR(periods[3], 2.0, 0.5) << "Monday 03:00";
}

}  // namespace
}  // namespace qtf
