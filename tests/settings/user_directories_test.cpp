// The choice between pz.ini beside the program and the user's XDG folders.
#include "settings/user_directories.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "settings/settings.h"
#include "settings/settings_file.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace qtf {
namespace {

namespace fs = std::filesystem;

// Takes the place of the real check, so the fallback can be tested without a folder that refuses
// writing; root can write even into a read-only one.
bool never_writable(const std::string&) { return false; }

// The program's folder wins while it can be written to. Otherwise an absolute XDG_CONFIG_HOME is
// taken, then .config below the home. With neither, the answer is the program's folder again,
// although the check refused it.
TEST(SettingsDirectory, BesideTheProgramWhileWritableElseInTheConfigFolder) {
  TempDir dir;
  const std::string program = dir.file("bin");
  fs::create_directory(program);
  const std::string home = dir.file("home");
  struct Case {
    const char* name;
    // The fields are home, config, state and data folder, in that order; the last is left out
    // here.
    UserEnvironment user;
    bool (*writable)(const std::string&);
    std::string expected;
  };
  const Case cases[] = {
      {"writable program folder", {home, "", ""}, directory_writable, program},
      {"XDG_CONFIG_HOME", {home, dir.file("cfg"), ""}, never_writable, dir.file("cfg") + "/qitongfang"},
      {"default below the home", {home, "", ""}, never_writable, home + "/.config/qitongfang"},
      {"relative XDG_CONFIG_HOME is ignored", {home, "cfg", ""}, never_writable, home + "/.config/qitongfang"},
      {"no home anywhere", {"", "", ""}, never_writable, program},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string chosen = settings_directory(program, c.user, c.writable);
    EXPECT_EQ(chosen, c.expected);
    // The test makes neither the config folder nor the home, so a folder chosen there must have
    // been made by settings_directory.
    EXPECT_TRUE(fs::is_directory(chosen));
  }
}

// Conditions that deny writing to root as well as to anyone else.
TEST(SettingsDirectory, RealCheckRefusesFoldersNoOneCanWriteInto) {
  TempDir dir;
  dir.write("file", "x");
  EXPECT_TRUE(directory_writable(dir.path()));
  EXPECT_FALSE(directory_writable(dir.file("missing")));
  EXPECT_FALSE(directory_writable(dir.file("file") + "/below"));

  const UserEnvironment user{"", dir.file("cfg"), ""};
  const std::string chosen = settings_directory(dir.file("file") + "/below", user);
  ASSERT_EQ(chosen, dir.file("cfg") + "/qitongfang");
  Settings({.settings = settings_file_path(chosen)}).set_filter_setting("je1", "10");
  EXPECT_EQ(dir.read("cfg/qitongfang/pz.ini"), "[shaixuan]\r\nje1=10\r\n");
}

TEST(StateFilePaths, StateFolderOrItsDefault) {
  struct Case {
    const char* name;
    UserEnvironment user;
    std::string folder;  // empty: no paths at all
  };
  const Case cases[] = {
      {"XDG_STATE_HOME", {"/home/w", "", "/var/st"}, "/var/st/qitongfang"},
      {"default below the home", {"/home/w", "/cfg", ""}, "/home/w/.local/state/qitongfang"},
      {"relative XDG_STATE_HOME is ignored", {"/home/w", "", "st"}, "/home/w/.local/state/qitongfang"},
      {"no home anywhere", {"", "", ""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(taken_record_path(c.user), c.folder.empty() ? "" : c.folder + "/taken.log");
    EXPECT_EQ(hall_title_path(c.user), c.folder.empty() ? "" : c.folder + "/hall_title");
    EXPECT_EQ(history_path(c.user), c.folder.empty() ? "" : c.folder + "/history.sqlite");
    EXPECT_EQ(hosting_state_path(c.user), c.folder.empty() ? "" : c.folder + "/hosting");
  }
}

// The default case also fills in the config and state folders, to show that neither is used in
// place of the data folder.
TEST(BrowserStoreDirectory, DataFolderOrItsDefault) {
  struct Case {
    const char* name;
    UserEnvironment user;
    std::string expected;
  };
  const Case cases[] = {
      {"XDG_DATA_HOME", {"/home/w", "", "", "/var/data"}, "/var/data/qitongfang/browser"},
      {"default below the home", {"/home/w", "/cfg", "/st", ""}, "/home/w/.local/share/qitongfang/browser"},
      {"relative XDG_DATA_HOME is ignored", {"/home/w", "", "", "data"}, "/home/w/.local/share/qitongfang/browser"},
      {"no home anywhere", {"", "", "", ""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(browser_store_directory(c.user), c.expected);
  }
}

TEST(ConfigFilePaths, ConfigFolderOrItsDefault) {
  struct Case {
    const char* name;
    UserEnvironment user;
    std::string folder;  // empty: no paths at all
  };
  const Case cases[] = {
      {"XDG_CONFIG_HOME", {"/home/w", "/cfg", "", ""}, "/cfg"},
      {"default below the home", {"/home/w", "", "/st", "/data"}, "/home/w/.config"},
      {"relative XDG_CONFIG_HOME is ignored", {"/home/w", "cfg", "", ""}, "/home/w/.config"},
      {"no home anywhere", {"", "", "", ""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(window_size_path(c.user), c.folder.empty() ? "" : c.folder + "/qitongfang/window_size");
    EXPECT_EQ(autostart_entry_path(c.user), c.folder.empty() ? "" : c.folder + "/autostart/qitongfang.desktop");
  }
}

TEST(UserEnvironment, ReadsTheProcessEnvironment) {
  // The guards are named objects so that they last to the end of the test; unnamed ones would be
  // gone before user_environment runs.
  const ScopedEnvironment home("HOME", "/home/worker");
  const ScopedEnvironment config_home("XDG_CONFIG_HOME", "/cfg");
  // A variable that is not set must read as an empty text, which the path functions treat as not
  // given.
  const ScopedEnvironment no_state_home("XDG_STATE_HOME", std::nullopt);
  const ScopedEnvironment data_home("XDG_DATA_HOME", "/data");
  const UserEnvironment user = user_environment();
  EXPECT_EQ(user.home, "/home/worker");
  EXPECT_EQ(user.config_home, "/cfg");
  EXPECT_EQ(user.state_home, "");
  EXPECT_EQ(user.data_home, "/data");
}

}  // namespace
}  // namespace qtf
