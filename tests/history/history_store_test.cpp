#include "history/history_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "history/history_csv.h"
#include "history/history_reader.h"
#include "history/history_trouble_text.h"
#include "history/local_day.h"
#include "history/sqlite_connection.h"
#include "testing/local_wall_time.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"
#include "testing/file_mode.h"

namespace qtf {
namespace {

// GBK bytes, while the CSV is expected in UTF-8, so the tries tests cover the conversion as well.
constexpr const char* kVideoCheck = "\xb8\xc3\xc8\xce\xce\xf1\xd0\xe8\xd2\xaa\xca\xd3\xc6\xb5\xc8\xcf\xd6\xa4";  // 该任务需要视频认证
// Has a comma, so its CSV field must come out in quotes.
constexpr const char* kDailyLimit =  // 今日已达上限, 明天再来
    "\xBD\xF1\xC8\xD5\xD2\xD1\xB4\xEF\xC9\xCF\xCF\xDE, \xC3\xF7\xCC\xEC\xD4\xD9\xC0\xB4";

// A wall time of 2026 in the zone in force.
std::time_t local(int month, int day, int hour, int minute, int second) {
  return local_wall_time(2026, month, day, hour, minute, second);
}

// Price and reward are the same for each task, so one take adds exactly 3.50 to its day.
SeenTask task(const char* id, bool passed) { return {.task_id = id, .price = "12.00", .reward = "3.50", .passed = passed}; }

TaskTry attempt(std::time_t at, const char* id, TryOutcome outcome, Text detail = {}) {
  return {.at = at, .task_id = id, .price = "12.00", .reward = "3.50", .outcome = outcome, .detail = std::move(detail)};
}

// Braced initializers run in order, so rows_read takes the size of seen before seen is moved from.
TickRecord tick(std::time_t at, std::vector<SeenTask> seen, std::vector<TaskTry> tries = {}) {
  const int tried = static_cast<int>(tries.size());
  return {.started_at = at,
          .duration_ms = 200,
          .rows_read = static_cast<int>(seen.size()),
          .tried = tried,
          .seen = std::move(seen),
          .tries = std::move(tries)};
}

// The text of a failed write, whatever SQLite's words for it: what comes before them.
bool tells_write_failed(const Text& text) {
  // Cutting at the closing bracket leaves the fixed beginning that a failure with any SQLite words
  // shares.
  const Text without_words = write_failed_text("");
  return text.starts_with(without_words.substr(0, without_words.find("\xA3\xA9")));  // up to ）
}

// What the store told the worker, from its thread.
struct Troubles {
  // Guards texts: the listener appends on the store's thread while the test reads.
  std::mutex mutex;
  std::vector<Text> texts;
  // The listener keeps a pointer to this object, which must therefore outlive the store; the tests
  // create it first.
  HistoryStore::Listeners listeners() {
    return {.trouble = [this](const Text& text) {
      const std::lock_guard lock(mutex);
      texts.push_back(text);
    }};
  }
  std::vector<Text> seen() {
    const std::lock_guard lock(mutex);
    return texts;
  }
};

class HistoryStoreTest : public ::testing::Test {
 protected:
  // Each call opens the same file, so a second call after the first store is gone plays a restart
  // of the program.
  std::unique_ptr<HistoryStore> open_store() {
    return std::make_unique<HistoryStore>(path, troubles.listeners(), [this] { return now.load(); });
  }
  std::string days_text() const { return days_csv(HistoryReader(path).all_days()); }
  std::string tries_text() const {
    std::ostringstream out;
    write_tries_csv(HistoryReader(path), out);
    return out.str();
  }
  // Ticks kept raw, and ticks folded into hours.
  std::pair<long long, long long> tick_rows() const {
    const SqliteConnection db = SqliteConnection::open(path, SQLITE_OPEN_READONLY);
    SqliteStatement raw(db, "SELECT count(*) FROM ticks");
    // Adds up the ticks inside the hour rows, not the rows themselves. A sum over an empty table
    // is NULL, which coalesce turns into 0.
    SqliteStatement hourly(db, "SELECT coalesce(sum(ticks), 0) FROM tick_hours");
    raw.step();
    hourly.step();
    return {raw.column_int64(0), hourly.column_int64(0)};
  }

  // Must stay the first member: members are initialized in declaration order, and now is computed
  // by local(), which needs the zone in force.
  const ScopedEnvironment zone{"TZ", kBerlin};
  TempDir dir;
  const std::string path = dir.path() + "/state/qitongfang/history.sqlite";
  // Saturday 22:00, an hour before the weekend's first run. Atomic, so a test can move the clock
  // while a store holds it.
  std::atomic<std::time_t> now{local(3, 28, 22, 0, 0)};
  Troubles troubles;
};

// Saturday night into the Sunday whose clocks go forward, then a Monday: each count
// lands on the local day of its own time.
void play_weekend(HistoryStore& store) {
  // This run crosses midnight: 23:00:00 to 00:00:02 gives Saturday 3600 s and Sunday 2 s.
  store.hosting_started(local(3, 28, 23, 0, 0), 1000);
  store.tick_ended(tick(local(3, 28, 23, 59, 57), {task("A", true), task("B", false), task("C", true)},
                        {attempt(local(3, 28, 23, 59, 57), "A", TryOutcome::kRefused, kVideoCheck),
                         attempt(local(3, 28, 23, 59, 57), "C", TryOutcome::kRefused, kDailyLimit)}));
  // A's refusal repeats with the same words and joins the earlier row as times 2; C's outcome
  // changes, so C gets a second row.
  store.tick_ended(tick(local(3, 28, 23, 59, 58), {task("A", true), task("B", false), task("C", true)},
                        {attempt(local(3, 28, 23, 59, 58), "A", TryOutcome::kRefused, kVideoCheck),
                         attempt(local(3, 28, 23, 59, 58), "C", TryOutcome::kLostToOther)}));
  // A's refusal is the same again, but past midnight it starts a new row. D's try carries its own
  // second, later than the tick's start.
  store.tick_ended(tick(local(3, 29, 0, 0, 1), {task("A", true), task("B", false), task("C", true), task("D", true)},
                        {attempt(local(3, 29, 0, 0, 1), "A", TryOutcome::kRefused, kVideoCheck),
                         attempt(local(3, 29, 0, 0, 2), "D", TryOutcome::kTaken, "buyer-b")}));
  store.hosting_stopped(local(3, 29, 0, 0, 2), HostingStopReason::kTaskTaken);
  store.hosting_started(local(3, 29, 1, 30, 0), 1000);
  store.tick_ended(tick(local(3, 29, 1, 59, 59), {task("E", true)}));
  // One real second after the tick at 01:59:59: the hour between does not exist, and the CSV
  // offset goes from +0100 to +0200.
  store.tick_ended(tick(local(3, 29, 3, 0, 0), {task("E", true)},
                        {attempt(local(3, 29, 3, 0, 0), "E", TryOutcome::kPostBackFailed)}));
  store.hosting_stopped(local(3, 29, 3, 30, 0), HostingStopReason::kWorker);  // an hour after 01:30
  // No stop is told for this run; it ends when the test moves the clock and destroys the store.
  store.hosting_started(local(3, 30, 8, 0, 0), 1000);
  store.tick_ended(tick(local(3, 30, 8, 0, 1), {task("F", true), task("G", true)},
                        {attempt(local(3, 30, 8, 0, 1), "F", TryOutcome::kRequestFailed),
                         attempt(local(3, 30, 8, 0, 1), "G", TryOutcome::kLostToOther)}));
}

// A task counts once a day in each column. Sunday: seen A to E is 5, passed without B is 4, tried
// A, D and E is 3, hosting 2 + 3600 = 3602 s. Saturday's C is refused, then lost, yet adds one to
// tried. Monday's F failed as a request, which counts as tried but not as lost.
constexpr const char* kWeekendDays =
    "date,seen,passed,tried,lost,taken,reward,hosting_seconds\n"
    "2026-03-28,3,2,2,1,0,0.00,3600\n"
    "2026-03-29,5,4,3,0,1,3.50,3602\n"
    "2026-03-30,2,2,2,1,0,0.00,3600\n";

TEST_F(HistoryStoreTest, AScriptedWeekendGivesTheCountsOfEachLocalDay) {
  {
    const auto store = open_store();
    play_weekend(*store);
    store->flush();
    now = local(3, 30, 9, 0, 0);  // the program ends while hosting: the run ends with it
  }
  EXPECT_EQ(days_text(), kWeekendDays);
  EXPECT_EQ(tries_text(),
            "first_at,last_at,times,task_id,price,reward,outcome,detail\n"
            "2026-03-28T23:59:57+0100,2026-03-28T23:59:58+0100,2,A,12.00,3.50,refused,该任务需要视频认证\n"
            "2026-03-28T23:59:57+0100,2026-03-28T23:59:57+0100,1,C,12.00,3.50,refused,\"今日已达上限, 明天再来\"\n"
            "2026-03-28T23:59:58+0100,2026-03-28T23:59:58+0100,1,C,12.00,3.50,lost,\n"
            "2026-03-29T00:00:01+0100,2026-03-29T00:00:01+0100,1,A,12.00,3.50,refused,该任务需要视频认证\n"
            "2026-03-29T00:00:02+0100,2026-03-29T00:00:02+0100,1,D,12.00,3.50,taken,buyer-b\n"
            "2026-03-29T03:00:00+0200,2026-03-29T03:00:00+0200,1,E,12.00,3.50,post_back_failed,\n"
            "2026-03-30T08:00:01+0200,2026-03-30T08:00:01+0200,1,F,12.00,3.50,request_failed,\n"
            "2026-03-30T08:00:01+0200,2026-03-30T08:00:01+0200,1,G,12.00,3.50,lost,\n");
  // A, B and C are seen again after midnight and E again at 03:00, yet each counts only in the
  // hour it was first seen.
  std::array<int, 24> hours{};
  hours[23] = 3;  // A, B, C
  hours[0] = 1;   // D
  hours[1] = 1;   // E
  hours[8] = 2;   // F, G
  EXPECT_EQ(HistoryReader(path).first_seen_hours(local(3, 28, 0, 0, 0), local(3, 31, 0, 0, 0)), hours);
  // Both ends are included: the same date twice gives that one day.
  const std::vector<HistoryDay> sunday_only = HistoryReader(path).days("2026-03-29", "2026-03-29");
  ASSERT_EQ(sunday_only.size(), 1u);
  EXPECT_EQ(sunday_only[0].hosting_seconds, 3602);
  EXPECT_EQ(file_mode(path), 0600u);
  EXPECT_TRUE(troubles.seen().empty());
}

// What 按时段调速 learns from the same weekend: each task in the hour of the week it was
// first seen, each run's time in the hours it ran, the hour the clocks skip holding none.
TEST_F(HistoryStoreTest, TheReleaseHistoryCountsTasksAndHostingPerHourOfTheWeek) {
  {
    const auto store = open_store();
    play_weekend(*store);
    store->flush();
    now = local(3, 30, 9, 0, 0);  // the program ends while hosting
  }
  const ReleaseHistory history = HistoryReader(path).release_history(local(3, 31, 0, 0, 0));
  struct Hour {
    int hour;  // of the week, Monday 00:00 first
    double new_tasks, hosted_hours;
  };
  const Hour expected[] = {
      {5 * 24 + 23, 3, 1.0},           // Saturday 23:00: A, B, C
      {6 * 24 + 0, 1, 2.0 / 3600},     // Sunday 00:00: D, and the run's last two seconds
      {6 * 24 + 1, 1, 0.5},            // 01:30 to 02:00: E
      {6 * 24 + 2, 0, 0},              // skipped by the clocks
      {6 * 24 + 3, 0, 0.5},            // 03:00 to 03:30
      {8, 2, 1.0},                     // Monday 08:00 to 09:00: F, G
  };
  double hosted = 0;
  for (const HourSeen& hour : history.hours) hosted += hour.hosted_hours;
  EXPECT_NEAR(hosted, 3.0 + 2.0 / 3600, 1e-9) << "no other hour holds any";
  for (const Hour& hour : expected) {
    SCOPED_TRACE(hour.hour);
    EXPECT_EQ(history.hours[static_cast<std::size_t>(hour.hour)].new_tasks, hour.new_tasks);
    EXPECT_NEAR(history.hours[static_cast<std::size_t>(hour.hour)].hosted_hours, hour.hosted_hours, 1e-9);
  }
  EXPECT_EQ(history.tasks_seen, 7);
  EXPECT_EQ(history.hosted_days, 3);  // Saturday, Sunday and Monday, an hour each at least
  EXPECT_EQ(HistoryReader(path).release_history(local(5, 30, 0, 0, 0)).tasks_seen, 0) << "eight weeks back at most";
}

// Tries of a task that ended alike on one day share a row with their count, also when
// tries that ended otherwise (a failed request, another refusal) came between; a new day
// starts new rows.
TEST_F(HistoryStoreTest, TriesThatEndedAlikeShareTheDaysRowWhateverCameBetween) {
  {
    const auto store = open_store();
    const std::vector<TaskTry> tries = {
        attempt(local(3, 30, 10, 0, 0), "A", TryOutcome::kRefused, kDailyLimit),
        attempt(local(3, 30, 10, 0, 1), "A", TryOutcome::kRequestFailed),
        attempt(local(3, 30, 10, 0, 2), "A", TryOutcome::kRefused, kDailyLimit),
        attempt(local(3, 30, 10, 0, 3), "A", TryOutcome::kRefused, kVideoCheck),
        attempt(local(3, 30, 10, 0, 4), "A", TryOutcome::kRequestFailed),
        attempt(local(3, 30, 10, 0, 5), "B", TryOutcome::kRefused, kDailyLimit),
        attempt(local(3, 31, 0, 0, 1), "A", TryOutcome::kRefused, kDailyLimit),
    };
    for (const TaskTry& one : tries) store->tick_ended(tick(one.at, {task(one.task_id.c_str(), true)}, {one}));
  }
  EXPECT_EQ(tries_text(),
            "first_at,last_at,times,task_id,price,reward,outcome,detail\n"
            "2026-03-30T10:00:00+0200,2026-03-30T10:00:02+0200,2,A,12.00,3.50,refused,\"今日已达上限, 明天再来\"\n"
            "2026-03-30T10:00:01+0200,2026-03-30T10:00:04+0200,2,A,12.00,3.50,request_failed,\n"
            "2026-03-30T10:00:03+0200,2026-03-30T10:00:03+0200,1,A,12.00,3.50,refused,该任务需要视频认证\n"
            "2026-03-30T10:00:05+0200,2026-03-30T10:00:05+0200,1,B,12.00,3.50,refused,\"今日已达上限, 明天再来\"\n"
            "2026-03-31T00:00:01+0200,2026-03-31T00:00:01+0200,1,A,12.00,3.50,refused,\"今日已达上限, 明天再来\"\n");
}

TEST_F(HistoryStoreTest, ARestartKeepsTheCountsAndCountsATaskOncePerDay) {
  {
    const auto store = open_store();
    play_weekend(*store);
    // No flush before this: destroying the store must write what is still queued and end the open
    // run at 09:00.
    now = local(3, 30, 9, 0, 0);
  }
  {
    const auto store = open_store();
    // The same tasks again on Monday, one lost again: no new task id for the day.
    store->tick_ended(tick(local(3, 30, 9, 30, 0), {task("F", true), task("G", true)},
                           {attempt(local(3, 30, 9, 30, 0), "G", TryOutcome::kLostToOther)}));
  }
  // Monday's hosting stays at 3600 s, because the second store was told of no hosting start.
  EXPECT_EQ(days_text(), kWeekendDays);
  // Six weekend ticks and one after the restart, all still raw.
  EXPECT_EQ(tick_rows(), std::make_pair(7LL, 0LL));
}

TEST_F(HistoryStoreTest, OldTicksFoldIntoHoursAndOldDaysAreDropped) {
  {
    const auto store = open_store();
    play_weekend(*store);
    now = local(3, 30, 9, 0, 0);
  }
  now = local(4, 2, 12, 0, 0);  // more than two days on: the raw ticks are folded
  // Opening and closing the store is enough to fold; no new tick is needed.
  open_store().reset();
  EXPECT_EQ(days_text(), kWeekendDays);
  // The six ticks keep their total after the raw rows are gone.
  EXPECT_EQ(tick_rows(), std::make_pair(0LL, 6LL));

  now = local(9, 30, 12, 0, 0);  // past the days kept, Monday included
  open_store().reset();
  EXPECT_EQ(days_text(), days_csv_header());
  EXPECT_EQ(tick_rows(), std::make_pair(0LL, 0LL));
  // The tries are dropped along with their days.
  EXPECT_EQ(tries_text(), tries_csv_header());
}

// A file that is no history is moved aside with its bytes, the worker is told, and a new
// history takes the next ticks.
TEST_F(HistoryStoreTest, AFileThatIsNoHistoryIsMovedAsideAndANewOneStarted) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> spoil;
  };
  const std::vector<Case> cases = {
      {"not a database", [](const std::string& file) { std::ofstream(file) << std::string(4096, 'x'); }},
      {"a history with its pages overwritten",
       [this](const std::string& file) {
         {
           HistoryStore store(file, {}, [this] { return now.load(); });
           for (int i = 0; i < 200; ++i) store.tick_ended(tick(local(3, 28, 10, 0, i), {task("A", true)}));
         }
         // Opened for reading and writing because writing alone would truncate the file.
         std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
         // Leaves the first 4096 bytes, SQLite's header among them, so the file still begins like
         // a database and the damage lies further in.
         bytes.seekp(4096);
         bytes << std::string(8192, '\xA5');
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    const std::string file = folder.file("history.sqlite");
    c.spoil(file);
    // Read before the store opens the file, to compare with the copy moved aside.
    const std::string spoiled = folder.read("history.sqlite");
    Troubles told;
    {
      HistoryStore store(file, told.listeners(), [this] { return now.load(); });
      store.tick_ended(tick(local(3, 28, 12, 0, 0), {task("B", true)}));
      store.flush();
    }
    // The stamp is the store's clock, 22:00:00 on the 28th, not the tick's 12:00.
    const std::string aside = "history.sqlite.damaged-20260328-220000";
    EXPECT_EQ(told.seen(), std::vector<Text>{moved_aside_text(aside)});
    EXPECT_EQ(folder.read(aside), spoiled);
    // Only B is counted: nothing of the damaged history's A is carried over.
    EXPECT_EQ(days_csv(HistoryReader(file).all_days()),
              days_csv_header() + "2026-03-28,1,1,0,0,0,0.00,0\n");
  }
}

// The writes fail: the worker is told once, the ticks go on being told, and the history
// takes them again once it can.
TEST_F(HistoryStoreTest, FailingWritesAreToldOnceAndTheStoreGoesOn) {
  // A plain file where a folder is needed makes creation fail even for root, whom permission bits
  // would not stop.
  std::ofstream(dir.file("plain_file")) << "x";
  {
    SCOPED_TRACE("a folder that cannot be made");
    Troubles told;
    HistoryStore store(dir.file("plain_file") + "/qitongfang/history.sqlite", told.listeners(),
                       [this] { return now.load(); });
    for (int i = 0; i < 5; ++i) store.tick_ended(tick(local(3, 28, 12, 0, i), {task("A", true)}));
    store.flush();
    ASSERT_EQ(told.seen().size(), 1u);
    EXPECT_TRUE(tells_write_failed(told.seen()[0])) << told.seen()[0];
  }
  {
    SCOPED_TRACE("a full disk: no byte more may be written");
    Troubles told;
    HistoryStore store(path, told.listeners(), [this] { return now.load(); });
    // This first write succeeds, so the later failures hit a history already in use.
    store.tick_ended(tick(local(3, 28, 12, 0, 0), {task("A", true)}));
    store.flush();

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write past the limit raises SIGXFSZ, whose default action ends the process; ignored, the
    // write just fails with an error.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    // Only the soft limit drops, so it can be raised again without privileges. It holds for the
    // whole process, hence the restore before any further check.
    full.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    for (int i = 1; i < 6; ++i) {
      // A new id each time, so a tick that did get written would raise the day's count. The flush
      // makes each one a separate failure.
      store.tick_ended(tick(local(3, 28, 12, 0, i), {task(std::to_string(i).c_str(), true)}));
      store.flush();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous_handler);
    ASSERT_EQ(told.seen().size(), 1u);
    EXPECT_TRUE(tells_write_failed(told.seen()[0])) << told.seen()[0];

    store.tick_ended(tick(local(3, 28, 12, 0, 9), {task("Z", true)}));
    store.flush();
    // A and Z make 2: the ticks told during the failure are lost, not written later.
    EXPECT_EQ(days_text(), days_csv_header() + "2026-03-28,2,2,0,0,0,0.00,0\n");
  }
}

}  // namespace
}  // namespace qtf
