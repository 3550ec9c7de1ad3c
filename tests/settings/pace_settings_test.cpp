/*
 * Checks a switch and a number of minutes that share the [jiasu] section with the early-request
 * switch. The first test reads both from a table of file texts; the second saves all three
 * settings through their own functions and compares the whole file, so that none disturbs another
 * or the filter keys.
 */
#include "settings/pace_settings.h"

#include <gtest/gtest.h>

#include "settings/early_request_setting.h"
#include "settings/settings_file.h"
#include "testing/temp_dir.h"

namespace qtf {
namespace {

// Minutes are taken as a leading whole number and held to a range: 12.9 gives 12, -5 gives 0 and
// 99999 gives kLongestRestMinutes. A number too big for 32 bits, such as 99999999999, gives 0
// instead of the upper limit.
TEST(PaceSettings, ReadFromTheSpeedSectionWithOffForAnythingUnclear) {
  struct Case {
    const char* name;
    std::string file;
    bool random_intervals;
    int rest_minutes;
  } cases[] = {
      {"missing file", "", false, 0},
      {"both on", "[jiasu]\r\nsuiji=1\r\nlengque=30\r\n", true, 30},
      {"both off", "[jiasu]\r\nsuiji=0\r\nlengque=0\r\n", false, 0},
      {"section and keys ignore case", "[JiaSu]\r\nSuiJi=1\r\nLengQue=5\r\n", true, 5},
      {"not one, not a number", "[jiasu]\r\nsuiji=yes\r\nlengque=soon\r\n", false, 0},
      {"below zero", "[jiasu]\r\nlengque=-5\r\n", false, 0},
      {"a fraction keeps its whole minutes", "[jiasu]\r\nlengque=12.9\r\n", false, 12},
      {"longer than a day is a day", "[jiasu]\r\nlengque=99999\r\n", false, kLongestRestMinutes},
      {"beyond 32 bits", "[jiasu]\r\nlengque=99999999999\r\n", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (!c.file.empty()) dir.write("pz.ini", c.file);
    EXPECT_EQ(read_random_intervals(settings_file_path(dir.path())), c.random_intervals);
    EXPECT_EQ(read_rest_minutes(settings_file_path(dir.path())), c.rest_minutes);
  }
}

TEST(PaceSettings, SavedBesideTheEarlyRequestSwitchAndTheFilterKeysUntouched) {
  TempDir dir;
  const std::string path = settings_file_path(dir.path());
  const std::string filters = "[shaixuan]\r\nje1=10\r\nje2=20\r\nyj=3\r\npl=1\r\n";
  dir.write("pz.ini", filters);
  // The order of these calls sets the order of the lines: the first adds the section, and the
  // later keys join at its end.
  save_early_buyer_page(path, true);
  save_random_intervals(path, true);
  save_rest_minutes(path, 30);
  EXPECT_EQ(dir.read("pz.ini"), filters + "[jiasu]\r\nxianqiang=1\r\nsuiji=1\r\nlengque=30\r\n");
  // Turning a setting off writes 0 in its old place; the key is not removed.
  save_random_intervals(path, false);
  save_rest_minutes(path, 0);
  EXPECT_EQ(dir.read("pz.ini"), filters + "[jiasu]\r\nxianqiang=1\r\nsuiji=0\r\nlengque=0\r\n");
}

}  // namespace
}  // namespace qtf
