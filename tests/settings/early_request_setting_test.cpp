/*
 * Checks how one on/off switch is read from and saved to the settings file pz.ini. A table of file
 * texts is read first, each in a temporary folder of its own; then one more folder shows that
 * saving adds the switch to a file holding another section and changes nothing else.
 */
#include "settings/early_request_setting.h"

#include <gtest/gtest.h>

#include "settings/settings_file.h"
#include "testing/temp_dir.h"

namespace qtf {
namespace {

TEST(EarlyRequestSetting, OnOnlyForOneAndSavedBesideTheFilterKeysUntouched) {
  struct Case {
    const char* name;
    std::string file;
    bool on;
  } cases[] = {
      {"missing file", "", false},
      {"on", "[jiasu]\r\nxianqiang=1\r\n", true},
      {"off", "[jiasu]\r\nxianqiang=0\r\n", false},
      {"anything else", "[jiasu]\r\nxianqiang=yes\r\n", false},
      {"section and key ignore case", "[JiaSu]\r\nXianQiang=1\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // An empty text means no pz.ini is written, so the reader meets a missing file, not an empty
    // one.
    if (!c.file.empty()) dir.write("pz.ini", c.file);
    EXPECT_EQ(read_early_buyer_page(settings_file_path(dir.path())), c.on);
  }

  TempDir dir;
  const std::string filters = "[shaixuan]\r\nje1=10\r\nje2=20\r\nyj=3\r\npl=1\r\n";
  dir.write("pz.ini", filters);
  save_early_buyer_page(settings_file_path(dir.path()), true);
  EXPECT_EQ(dir.read("pz.ini"), filters + "[jiasu]\r\nxianqiang=1\r\n");
  // The second save has to replace the value in its line; an appended second line would fail the
  // byte comparison.
  save_early_buyer_page(settings_file_path(dir.path()), false);
  EXPECT_EQ(dir.read("pz.ini"), filters + "[jiasu]\r\nxianqiang=0\r\n");
}

}  // namespace
}  // namespace qtf
