/*
 * Checks two numbers kept in the [tuisong] section beside the push URLs, and a pair of clock times
 * kept in [shijian]. Each group is read from a table of file texts in fresh folders, then saved
 * and compared byte for byte with the file expected.
 */
#include "settings/reminder_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/hosting_hours_setting.h"
#include "settings/settings_file.h"
#include "testing/temp_dir.h"

namespace qtf {
namespace {

// The defaults, 5 and 0, stand for a missing file. A value that is no number reads as 0 instead,
// so chongfu=often gives 0 and not 5. Negative numbers also give 0, and 99999 is cut to the upper
// limit of each setting.
TEST(ReminderSettings, ReadFromThePushSectionWithTheirDefaults) {
  struct Case {
    const char* name;
    std::string file;
    int repeat_minutes;
    int digest_hours;
  } cases[] = {
      {"missing file: repeats every 5 minutes, no digest", "", 5, 0},
      {"set", "[tuisong]\r\nchongfu=10\r\nhuibao=4\r\n", 10, 4},
      {"told once, no digest", "[tuisong]\r\nchongfu=0\r\nhuibao=0\r\n", 0, 0},
      {"not a number", "[tuisong]\r\nchongfu=often\r\nhuibao=x\r\n", 0, 0},
      {"below zero", "[tuisong]\r\nchongfu=-5\r\nhuibao=-1\r\n", 0, 0},
      {"cut to a day and a week", "[tuisong]\r\nchongfu=99999\r\nhuibao=99999\r\n", kLongestTakeRepeatMinutes,
       kLongestDigestHours},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (!c.file.empty()) dir.write("pz.ini", c.file);
    EXPECT_EQ(read_take_repeat_minutes(settings_file_path(dir.path())), c.repeat_minutes);
    EXPECT_EQ(read_digest_hours(settings_file_path(dir.path())), c.digest_hours);
  }
}

TEST(ReminderSettings, SavedBesideThePushUrls) {
  TempDir dir;
  const std::string path = settings_file_path(dir.path());
  dir.write("pz.ini", "[tuisong]\r\nurl=ntfy://topic\r\n");
  // The 0 has to be written out, because it means something else than a missing file, which reads
  // as 5.
  save_take_repeat_minutes(path, 0);
  save_digest_hours(path, 6);
  EXPECT_EQ(dir.read("pz.ini"), "[tuisong]\r\nurl=ntfy://topic\r\nchongfu=0\r\nhuibao=6\r\n");
}

// Times are held as minutes after midnight: 22:00 is 22 * 60 = 1320 and 6:30 is 390. The two ends
// are read apart, so 25:00 leaves the start unset while 08:00 still gives an end of 480.
TEST(HostingHoursSetting, ReadAndSavedAsClockTimes) {
  struct Case {
    const char* name;
    std::string file;
    HostingHours hours;
  } cases[] = {
      {"missing file: always", "", {}},
      {"set", "[shijian]\r\nkaishi=22:00\r\njieshu=6:30\r\n", {.from = 22 * 60, .to = 6 * 60 + 30}},
      {"empty", "[shijian]\r\nkaishi=\r\njieshu=\r\n", {}},
      {"not a clock time reads as unset", "[shijian]\r\nkaishi=25:00\r\njieshu=08:00\r\n", {.to = 8 * 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (!c.file.empty()) dir.write("pz.ini", c.file);
    EXPECT_EQ(read_hosting_hours(settings_file_path(dir.path())), c.hours);
  }

  TempDir dir;
  const std::string path = settings_file_path(dir.path());
  save_hosting_hours(path, {.from = 22 * 60, .to = 6 * 60 + 30});
  // Hours are saved with two digits, though the reader also takes 6:30.
  EXPECT_EQ(dir.read("pz.ini"), "[shijian]\r\nkaishi=22:00\r\njieshu=06:30\r\n");
  // Unset times leave both keys in place with empty values, which the table above reads as unset
  // again.
  save_hosting_hours(path, {});
  EXPECT_EQ(dir.read("pz.ini"), "[shijian]\r\nkaishi=\r\njieshu=\r\n");
}

}  // namespace
}  // namespace qtf
