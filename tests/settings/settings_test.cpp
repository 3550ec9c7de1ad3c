// The settings object over real files in a folder of the test's own: every key read with
// its rules and written in the file's format, the writes gathered, flushed and told when
// they fail, the push URLs kept private, the hall title and the window size beside.
#include "settings/settings.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "settings/autostart_entry.h"
#include "testing/file_mode.h"
#include "testing/file_renames.h"
#include "testing/temp_dir.h"

namespace qtf {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kFilterLines = "[shaixuan]\r\nje1=10\r\nje2=20\r\nyj=3\r\npl=1\r\n";
const Text kSaveFailed =  // 设置保存失败：未能写入
    "\xC9\xE8\xD6\xC3\xB1\xA3\xB4\xE6\xCA\xA7\xB0\xDC\xA3\xBA\xCE\xB4\xC4\xDC\xD0\xB4\xC8\xEB ";

class SettingsTest : public ::testing::Test {
 protected:
  // Settings over pz.ini as it is now; what they tell goes to told_.
  Settings& start(std::chrono::milliseconds coalescing = kSettingsCoalescing) {
    settings_.reset();
    settings_ = std::make_unique<Settings>(
        Settings::Files{.settings = path_}, [this](const Text& text) { told_.push_back(text); }, coalescing);
    return *settings_;
  }
  // ... once pz.ini holds file, or is missing.
  Settings& start_with(const std::optional<std::string>& file) {
    settings_.reset();
    fs::remove(path_);
    if (file) dir_.write("pz.ini", *file);
    return start();
  }

  TempDir dir_;
  const std::string path_ = dir_.file("pz.ini");
  std::vector<Text> told_;  // on the writer's thread, read once flush has returned
  std::unique_ptr<Settings> settings_;
};

TEST_F(SettingsTest, SwitchesAndRestReadOffForAnythingUnclear) {
  struct Case {
    const char* name;
    std::optional<std::string> file;
    bool early_buyer_page;
    bool random_intervals;
    int rest_minutes;
    bool release_pace = false;
  } cases[] = {
      {"missing file", std::nullopt, false, false, 0},
      {"all on", "[jiasu]\r\nxianqiang=1\r\nsuiji=1\r\nlengque=30\r\nshiduan=1\r\n", true, true, 30, true},
      {"all off", "[jiasu]\r\nxianqiang=0\r\nsuiji=0\r\nlengque=0\r\nshiduan=0\r\n", false, false, 0},
      {"section and keys ignore case", "[JiaSu]\r\nXianQiang=1\r\nSuiJi=1\r\nLengQue=5\r\nShiDuan=1\r\n", true, true,
       5, true},
      {"not one, not a number", "[jiasu]\r\nxianqiang=yes\r\nsuiji=yes\r\nlengque=soon\r\nshiduan=on\r\n", false,
       false, 0},
      {"below zero", "[jiasu]\r\nlengque=-5\r\n", false, false, 0},
      {"a fraction keeps its whole minutes", "[jiasu]\r\nlengque=12.9\r\n", false, false, 12},
      {"longer than a day is a day", "[jiasu]\r\nlengque=99999\r\n", false, false, kLongestRestMinutes},
      {"beyond 32 bits", "[jiasu]\r\nlengque=99999999999\r\n", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Settings& settings = start_with(c.file);
    EXPECT_EQ(settings.early_buyer_page(), c.early_buyer_page);
    EXPECT_EQ(settings.random_intervals(), c.random_intervals);
    EXPECT_EQ(settings.rest_minutes(), c.rest_minutes);
    EXPECT_EQ(settings.release_pace(), c.release_pace);
  }
}

TEST_F(SettingsTest, RepeatsDigestAndAlarmReadWithTheirDefaults) {
  struct Case {
    const char* name;
    std::optional<std::string> file;
    int repeat_minutes;
    int digest_hours;
    int alarm_volume;
  } cases[] = {
      {"missing file: repeats every 5 minutes, no digest, the alarm at full volume", std::nullopt, 5, 0, 100},
      {"set", "[tuisong]\r\nchongfu=10\r\nhuibao=4\r\nyinliang=40\r\n", 10, 4, 40},
      {"told once, no digest, muted", "[tuisong]\r\nchongfu=0\r\nhuibao=0\r\nyinliang=0\r\n", 0, 0, 0},
      {"empty is unset", "[tuisong]\r\nchongfu=\r\nhuibao=\r\nyinliang=\r\n", 5, 0, 100},
      {"not a number", "[tuisong]\r\nchongfu=often\r\nhuibao=x\r\nyinliang=loud\r\n", 0, 0, 0},
      {"below zero", "[tuisong]\r\nchongfu=-5\r\nhuibao=-1\r\nyinliang=-10\r\n", 0, 0, 0},
      {"cut to a day, a week and full volume", "[tuisong]\r\nchongfu=99999\r\nhuibao=99999\r\nyinliang=150\r\n",
       kLongestTakeRepeatMinutes, kLongestDigestHours, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Settings& settings = start_with(c.file);
    EXPECT_EQ(settings.take_repeat_minutes(), c.repeat_minutes);
    EXPECT_EQ(settings.digest_hours(), c.digest_hours);
    EXPECT_EQ(settings.alarm_volume(), c.alarm_volume);
  }
}

TEST_F(SettingsTest, HostingHoursReadAsClockTimes) {
  struct Case {
    const char* name;
    std::optional<std::string> file;
    HostingHours hours;
  } cases[] = {
      {"missing file: always", std::nullopt, {}},
      {"set", "[shijian]\r\nkaishi=22:00\r\njieshu=6:30\r\n", {.from = 22 * 60, .to = 6 * 60 + 30}},
      {"empty", "[shijian]\r\nkaishi=\r\njieshu=\r\n", {}},
      {"not a clock time reads as unset", "[shijian]\r\nkaishi=25:00\r\njieshu=08:00\r\n", {.to = 8 * 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(start_with(c.file).hosting_hours(), c.hours);
  }
}

TEST_F(SettingsTest, PushUrlsReadSplitOnBlanks) {
  struct Case {
    const char* name;
    std::optional<std::string> file;
    TextArray urls;
  } cases[] = {
      {"missing file", std::nullopt, {}},
      {"several URLs", "[tuisong]\r\nurl=bark://key@host ntfy://topic json://127.0.0.1:9/push\r\n",
       {"bark://key@host", "ntfy://topic", "json://127.0.0.1:9/push"}},
      {"runs of blanks, tabs and full-width spaces", "[tuisong]\r\nurl=\ta://1  \t b://2\xA1\xA1" "c://3\xA1\xA1\r\n",
       {"a://1", "b://2", "c://3"}},
      {"two-byte characters around 0xA1 0xA1 stay whole", "[tuisong]\r\nurl=x\xB0\xA1\xA1\xA2y z\r\n",
       {"x\xB0\xA1\xA1\xA2y", "z"}},
      {"section and key ignore case", "[TuiSong]\r\nURL=a://1\r\n", {"a://1"}},
      {"empty value", "[tuisong]\r\nurl=\r\n", {}},
      {"only blanks", "[tuisong]\r\nurl=\xA1\xA1\t\r\n", {}},
      {"no key", kFilterLines, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(start_with(c.file).push_urls(), c.urls);
  }
}

// Each key lands where the program has always kept it, beside the filter keys, and reads
// back as it was set.
TEST_F(SettingsTest, EveryKeyRoundTripsInTheFilesFormat) {
  Settings& settings = start_with(kFilterLines);
  settings.set_filter_setting("je1", "15");
  settings.set_early_buyer_page(true);
  settings.set_random_intervals(true);
  settings.set_rest_minutes(30);
  settings.set_release_pace(true);
  settings.set_hosting_hours({.from = 22 * 60, .to = 6 * 60 + 30});
  settings.set_push_urls({"bark://key@host", "ntfy://\xD6\xF7\xCC\xE2"});  // 主题
  settings.set_take_repeat_minutes(0);
  settings.set_digest_hours(6);
  settings.set_alarm_volume(35);
  settings.set_resume_hosting(true);
  settings.flush();
  const std::string written =
      "[shaixuan]\r\nje1=15\r\nje2=20\r\nyj=3\r\npl=1\r\n"
      "[jiasu]\r\nxianqiang=1\r\nsuiji=1\r\nlengque=30\r\nshiduan=1\r\n"
      "[shijian]\r\nkaishi=22:00\r\njieshu=06:30\r\n"
      "[tuisong]\r\nurl=bark://key@host ntfy://\xD6\xF7\xCC\xE2\r\nchongfu=0\r\nhuibao=6\r\nyinliang=35\r\n"
      "[qidong]\r\njixu=1\r\n";
  EXPECT_EQ(dir_.read("pz.ini"), written);

  Settings& again = start();
  EXPECT_EQ(again.filter_setting("je1"), "15");
  EXPECT_EQ(again.filter_setting("pl"), "1");
  EXPECT_TRUE(again.early_buyer_page());
  EXPECT_TRUE(again.random_intervals());
  EXPECT_EQ(again.rest_minutes(), 30);
  EXPECT_TRUE(again.release_pace());
  EXPECT_EQ(again.hosting_hours(), (HostingHours{.from = 22 * 60, .to = 6 * 60 + 30}));
  EXPECT_EQ(again.push_urls(), (TextArray{"bark://key@host", "ntfy://\xD6\xF7\xCC\xE2"}));
  EXPECT_EQ(again.take_repeat_minutes(), 0);
  EXPECT_EQ(again.digest_hours(), 6);
  EXPECT_EQ(again.alarm_volume(), 35);
  EXPECT_TRUE(again.resume_hosting());

  again.set_early_buyer_page(false);
  again.set_hosting_hours({});
  again.flush();
  EXPECT_EQ(dir_.read("pz.ini"),
            "[shaixuan]\r\nje1=15\r\nje2=20\r\nyj=3\r\npl=1\r\n"
            "[jiasu]\r\nxianqiang=0\r\nsuiji=1\r\nlengque=30\r\nshiduan=1\r\n"
            "[shijian]\r\nkaishi=\r\njieshu=\r\n"
            "[tuisong]\r\nurl=bark://key@host ntfy://\xD6\xF7\xCC\xE2\r\nchongfu=0\r\nhuibao=6\r\nyinliang=35\r\n"
            "[qidong]\r\njixu=1\r\n");
  EXPECT_TRUE(told_.empty());
}

// A file as earlier runs, or a hand, left it: a byte order mark, a comment, a blank line,
// a section of no one's, LF ends and no last line end.
TEST_F(SettingsTest, AnEarlierFileReadsTheSameAndKeepsEveryByteNotChanged) {
  const std::string earlier =
      "\xEF\xBB\xBF; kept by hand\r\n[shaixuan]\r\nje1=10\r\nje2=20\r\nyj=3\r\npl=0.5\r\n\r\n"
      "[tuisong]\r\nurl=json://127.0.0.1/a\r\nhuibao=4\r\n[other]\nx = 1\n"
      "[jiasu]\r\nxianqiang=0\r\nsuiji=1\r\nlengque=15\r\n[shijian]\r\nkaishi=08:00\r\njieshu=20:30";
  Settings& settings = start_with(earlier);
  EXPECT_EQ(settings.filter_setting("je1"), "10");
  EXPECT_EQ(settings.filter_setting("pl"), "0.5");
  EXPECT_FALSE(settings.early_buyer_page());
  EXPECT_TRUE(settings.random_intervals());
  EXPECT_EQ(settings.rest_minutes(), 15);
  EXPECT_EQ(settings.hosting_hours(), hosting_hours_from("08:00", "20:30"));
  EXPECT_EQ(settings.push_urls(), TextArray{"json://127.0.0.1/a"});
  EXPECT_EQ(settings.take_repeat_minutes(), kDefaultTakeRepeatMinutes);
  EXPECT_EQ(settings.digest_hours(), 4);

  settings.set_rest_minutes(20);
  settings.flush();
  std::string expected = earlier;
  expected.replace(expected.find("lengque=15"), 10, "lengque=20");
  EXPECT_EQ(dir_.read("pz.ini"), expected);
}

TEST_F(SettingsTest, ManyChangesInAMomentMakeOneWrite) {
  dir_.write("pz.ini", kFilterLines);
  FileRenames renames(dir_.path());
  Settings& settings = start();
  for (int minutes = 1; minutes <= 10; ++minutes) {  // a spin box's steps, as a hand clicks them
    settings.set_rest_minutes(minutes);
    std::this_thread::sleep_for(5ms);
  }

  // Left to the writer's own delay.
  for (int waited_ms = 0; renames.count("pz.ini") == 0 && waited_ms < 5000; waited_ms += 10) {
    std::this_thread::sleep_for(10ms);
  }
  std::this_thread::sleep_for(2 * kSettingsCoalescing);
  EXPECT_EQ(renames.count("pz.ini"), 1);
  EXPECT_EQ(dir_.read("pz.ini"), kFilterLines + "[jiasu]\r\nlengque=10\r\n");

  settings.set_rest_minutes(10);
  settings.flush();
  EXPECT_EQ(renames.count("pz.ini"), 1) << "a change that changes no byte writes nothing";
}

TEST_F(SettingsTest, FlushWritesAtOnceAndTheEndWritesWhatWaits) {
  Settings& settings = start(std::chrono::hours(1));
  settings.set_early_buyer_page(true);
  settings.flush();
  EXPECT_EQ(dir_.read("pz.ini"), "[jiasu]\r\nxianqiang=1\r\n");

  settings.set_random_intervals(true);
  settings_.reset();
  EXPECT_EQ(dir_.read("pz.ini"), "[jiasu]\r\nxianqiang=1\r\nsuiji=1\r\n");
  EXPECT_TRUE(told_.empty());
}

// Root writes anywhere, but not below a file.
TEST_F(SettingsTest, AFailedWriteIsToldAndTheChangeStaysInForce) {
  dir_.write("file", "x");
  Settings settings({.settings = dir_.file("file/pz.ini"),
                     .hall_title = dir_.file("file/hall_title"),
                     .window_size = dir_.file("file/window_size")},
                    [this](const Text& text) { told_.push_back(text); });
  settings.set_rest_minutes(5);
  settings.set_hall_title("title");
  settings.set_window_size({.width = 800, .height = 600});
  settings.flush();
  std::sort(told_.begin(), told_.end());
  EXPECT_EQ(told_,
            (std::vector<Text>{kSaveFailed + "hall_title", kSaveFailed + "pz.ini", kSaveFailed + "window_size"}));
  EXPECT_EQ(settings.rest_minutes(), 5);
  EXPECT_EQ(settings.hall_title(), "title");
  EXPECT_EQ(settings.window_size(), (WindowSize{800, 600, false}));
}

// Replacing a file that could not be read would lose all it holds. Root opens any file
// but a socket.
TEST_F(SettingsTest, AFileThatCouldNotBeReadIsNeverReplaced) {
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(socket, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path_.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
  ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  Settings& settings = start();
  settings.set_rest_minutes(5);
  settings.flush();
  EXPECT_EQ(told_, std::vector<Text>{kSaveFailed + "pz.ini"});
  EXPECT_TRUE(fs::is_socket(path_));
  EXPECT_EQ(settings.rest_minutes(), 5) << "in force all the same";
  ::close(socket);
}

TEST_F(SettingsTest, PushUrlsMakeTheFilePrivate) {
  struct Case {
    const char* name;
    std::optional<std::string> before;
    unsigned mode_before;
    TextArray urls;
    std::string after;
    unsigned mode_after;
  } cases[] = {
      {"new file", std::nullopt, 0, {"a://1", "b://2"}, "[tuisong]\r\nurl=a://1 b://2\r\n", 0600},
      {"readable file with the filter keys", kFilterLines, 0644, {"bark://secret@host"},
       kFilterLines + "[tuisong]\r\nurl=bark://secret@host\r\n", 0600},
      {"URLs replaced", kFilterLines + "[tuisong]\r\nurl=old://1\r\n", 0644, {"new://2"},
       kFilterLines + "[tuisong]\r\nurl=new://2\r\n", 0600},
      {"no URLs keep the mode", kFilterLines + "[tuisong]\r\nurl=old://1\r\n", 0640, {},
       kFilterLines + "[tuisong]\r\nurl=\r\n", 0640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings& settings = start_with(c.before);
    if (c.before) ::chmod(path_.c_str(), c.mode_before);
    settings.set_push_urls(c.urls);
    settings.flush();
    EXPECT_EQ(dir_.read("pz.ini"), c.after);
    EXPECT_EQ(file_mode(path_), c.mode_after);
    EXPECT_EQ(settings.push_urls(), c.urls);
  }

  Settings& settings = start_with(kFilterLines);
  settings.set_push_urls({"bark://secret@host"});
  settings.flush();
  ::chmod(path_.c_str(), 0644);  // by hand, meanwhile
  settings.set_filter_setting("je1", "15");
  settings.flush();
  EXPECT_EQ(file_mode(path_), 0600u) << "a later save keeps the secrets private";
}

TEST_F(SettingsTest, TheHallTitleAndTheWindowSizeAreKeptInFilesOfTheirOwn) {
  const Text hall_title = "\xC8\xCE\xCE\xF1\xB4\xF3\xCC\xFC - \xC6\xDC\xCD\xA9\xB7\xBB";  // 任务大厅 - 栖桐坊
  const Settings::Files files{.settings = path_,
                              .hall_title = dir_.file("state/qitongfang/hall_title"),
                              .window_size = dir_.file("config/qitongfang/window_size")};
  {
    Settings settings(files);
    EXPECT_EQ(settings.hall_title(), "") << "none kept yet";
    EXPECT_EQ(settings.window_size(), std::nullopt);
    settings.set_hall_title(hall_title);
    settings.set_window_size({.width = 900, .height = 700, .maximized = true});
  }
  EXPECT_EQ(dir_.read("state/qitongfang/hall_title"), hall_title);
  EXPECT_EQ(dir_.read("config/qitongfang/window_size"), "900x700 maximized\n");
  EXPECT_FALSE(fs::exists(path_)) << "pz.ini holds neither";

  Settings again(files);
  EXPECT_EQ(again.hall_title(), hall_title);
  EXPECT_EQ(again.window_size(), (WindowSize{900, 700, true}));
}

// Whether hosting runs outlives a crash: it is written as hosting starts and stops, and
// only then.
TEST_F(SettingsTest, WhetherHostingRunsIsKeptInAFileOfItsOwn) {
  const Settings::Files files{.settings = path_, .hosting_state = dir_.file("state/qitongfang/hosting")};
  struct Case {
    const char* name;
    std::optional<std::string> file;
    bool left_running;
  } cases[] = {
      {"never written", std::nullopt, false},
      {"running", "1\n", true},
      {"stopped", "0\n", false},
      {"not this program's", "yes\n", false},
  };
  fs::create_directories(dir_.file("state/qitongfang"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(files.hosting_state);
    if (c.file) dir_.write("state/qitongfang/hosting", *c.file);
    EXPECT_EQ(Settings(files).hosting_left_running(), c.left_running);
  }

  fs::remove(files.hosting_state);
  {
    Settings settings(files);
    settings.set_hosting_running(false);
    settings.flush();
    EXPECT_FALSE(fs::exists(files.hosting_state)) << "nothing changed, nothing written";
    settings.set_hosting_running(true);
    settings.flush();
    EXPECT_EQ(dir_.read("state/qitongfang/hosting"), "1\n");
    EXPECT_TRUE(settings.hosting_left_running());
  }
  EXPECT_EQ(dir_.read("state/qitongfang/hosting"), "1\n") << "the end of the program writes no stop";
  {
    Settings settings(files);
    settings.set_hosting_running(false);
  }
  EXPECT_EQ(dir_.read("state/qitongfang/hosting"), "0\n");
  EXPECT_FALSE(fs::exists(path_)) << "pz.ini holds none of it";
}

TEST_F(SettingsTest, StartingWithTheSessionWritesAndRemovesTheAutostartEntry) {
  const Settings::Files files{.settings = path_,
                              .autostart = dir_.file("config/autostart/qitongfang.desktop"),
                              .autostart_program = "/usr/bin/qitongfang"};
  {
    Settings settings(files);
    EXPECT_FALSE(settings.starts_with_session());
    settings.set_starts_with_session(true);
    EXPECT_TRUE(settings.starts_with_session());
  }
  EXPECT_EQ(dir_.read("config/autostart/qitongfang.desktop"), autostart_entry("/usr/bin/qitongfang"));

  Settings settings(files);
  EXPECT_TRUE(settings.starts_with_session()) << "the entry there is the box ticked";
  settings.set_starts_with_session(false);
  settings.flush();
  EXPECT_FALSE(fs::exists(files.autostart));
  EXPECT_TRUE(told_.empty());

  // A folder where the entry goes cannot be removed as a file: told as any failed write.
  ASSERT_TRUE(fs::create_directories(files.autostart + "/below"));
  Settings blocked(files, [this](const Text& text) { told_.push_back(text); });
  blocked.set_starts_with_session(false);
  blocked.flush();
  EXPECT_EQ(told_, (std::vector<Text>{kSaveFailed + "qitongfang.desktop"}));
}

}  // namespace
}  // namespace qtf
