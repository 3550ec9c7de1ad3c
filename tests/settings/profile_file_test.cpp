#include "settings/profile_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "settings/filter_settings.h"
#include "settings/settings_file.h"
#include "tasks/hall/filter_box.h"
#include "testing/temp_dir.h"

namespace qtf {
namespace {

namespace fs = std::filesystem;

class SettingsFile : public ::testing::Test {
 protected:
  void write_file(const std::string& text) { dir_.write("pz.ini", text); }
  std::string file_text() const { return dir_.read("pz.ini"); }

  TempDir dir_;
  const std::string path_ = settings_file_path(dir_.path());
};

TEST_F(SettingsFile, MissingFileReadsEmpty) {
  for (auto [key, box] : kFilterSettingKeys) {
    SCOPED_TRACE(std::string(key));
    EXPECT_EQ(read_filter_setting(path_, key), "");
  }
}

TEST_F(SettingsFile, Reading) {
  struct Case {
    const char* name;
    std::string file;
    const char* key;
    std::string expected;
  } cases[] = {
      {"one key", "[shaixuan]\r\nje1=10\r\n", "je1", "10"},
      {"other key missing", "[shaixuan]\r\nje1=10\r\n", "je2", ""},
      {"blanks around the equals sign", "[shaixuan]\r\npl = 30\r\n", "pl", "30"},
      {"tabs and blanks around the value", "[shaixuan]\r\npl=\t 30 \t\r\n", "pl", "30"},
      {"names ignore case", "[ShaiXuan]\r\nJE1=7\r\n", "je1", "7"},
      {"blanks inside the brackets", "[ shaixuan ]\r\nje1=7\r\n", "je1", "7"},
      {"double quotes removed", "[shaixuan]\r\nyj=\" 3 \"\r\n", "yj", " 3 "},
      {"single quotes removed", "[shaixuan]\r\nyj='3'\r\n", "yj", "3"},
      {"unpaired quote kept", "[shaixuan]\r\nyj=\"3\r\n", "yj", "\"3"},
      {"first equals sign splits", "[shaixuan]\r\nyj=a=b\r\n", "yj", "a=b"},
      {"key of another section", "[other]\r\nje1=1\r\n[shaixuan]\r\nje2=2\r\n", "je1", ""},
      {"section after another", "[other]\r\nje1=1\r\n[shaixuan]\r\nje1=2\r\n", "je1", "2"},
      {"LF line ends", "[shaixuan]\nje1=5\nje2=6\n", "je2", "6"},
      {"byte order mark before the section", "\xEF\xBB\xBF[shaixuan]\r\nje1=10\r\n", "je1", "10"},
      {"byte order mark before a comment", "\xEF\xBB\xBF; note\r\n[shaixuan]\r\nje1=10\r\n", "je1", "10"},
      {"no final line end", "[shaixuan]\r\nje1=5", "je1", "5"},
      {"letters kept as stored", "[shaixuan]\r\nje2=abc\r\n", "je2", "abc"},
      {"code page 936 value", "[shaixuan]\r\npl=\xD6\xD0\r\n", "pl", "\xD6\xD0"},
      {"zero byte ends the value", std::string("[shaixuan]\r\npl=1\0" "2\r\n", 16), "pl", "1"},
      {"long value cut", "[shaixuan]\r\npl=" + std::string(10300, '9') + "\r\n", "pl", std::string(10239, '9')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(c.file);
    EXPECT_EQ(read_filter_setting(path_, c.key), c.expected);
  }
}

TEST_F(SettingsFile, WritingKeepsEveryOtherLine) {
  struct Case {
    const char* name;
    std::string before;
    const char* key;
    const char* value;
    std::string after;
  } cases[] = {
      {"new file", "", "je1", "10", "[shaixuan]\r\nje1=10\r\n"},
      {"key replaced in place", "[shaixuan]\r\nje1=1\r\nje2=2\r\n", "JE1", "9", "[shaixuan]\r\nJE1=9\r\nje2=2\r\n"},
      {"empty value kept as key=", "[shaixuan]\r\nyj=4\r\n", "yj", "", "[shaixuan]\r\nyj=\r\n"},
      {"new key at the end of its section", "[shaixuan]\r\nje1=1\r\n\r\n[other]\r\nx=1\r\n", "pl", "3",
       "[shaixuan]\r\nje1=1\r\npl=3\r\n\r\n[other]\r\nx=1\r\n"},
      {"section added at the end", "; note\r\n[other]\nx = 1\n", "je1", "5",
       "; note\r\n[other]\nx = 1\n[shaixuan]\r\nje1=5\r\n"},
      {"unterminated last line closed first", "[other]\r\nx=1", "je1", "5", "[other]\r\nx=1\r\n[shaixuan]\r\nje1=5\r\n"},
      {"unterminated last line elsewhere kept", "[shaixuan]\r\nje1=1\r\n[other]\r\nx=1", "je1", "2",
       "[shaixuan]\r\nje1=2\r\n[other]\r\nx=1"},
      {"same key in another section untouched", "[other]\r\nje1=1\r\n[shaixuan]\r\n", "je1", "2",
       "[other]\r\nje1=1\r\n[shaixuan]\r\nje1=2\r\n"},
      {"line break in the value cut", "", "pl", "3\r\nje1=666", "[shaixuan]\r\npl=3\r\n"},
      {"byte order mark kept, section found", "\xEF\xBB\xBF[shaixuan]\r\nje1=1\r\n", "je2", "2",
       "\xEF\xBB\xBF[shaixuan]\r\nje1=1\r\nje2=2\r\n"},
      {"byte order mark kept, section added", "\xEF\xBB\xBF[other]\r\nx=1\r\n", "je1", "5",
       "\xEF\xBB\xBF[other]\r\nx=1\r\n[shaixuan]\r\nje1=5\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(path_);
    if (!c.before.empty()) write_file(c.before);
    EXPECT_TRUE(write_profile_string(path_, "shaixuan", c.key, c.value));
    EXPECT_EQ(file_text(), c.after);
  }
}

TEST_F(SettingsFile, SavingAllFourKeysRoundTrips) {
  const char* values[] = {"10", "20", "", "30"};
  int i = 0;
  for (auto [key, box] : kFilterSettingKeys) save_filter_setting(path_, key, values[i++]);
  EXPECT_EQ(file_text(), "[shaixuan]\r\nje1=10\r\nje2=20\r\nyj=\r\npl=30\r\n");
  EXPECT_EQ(read_filter_setting(path_, "je1"), "10");
  EXPECT_EQ(read_filter_setting(path_, "pl"), "30");

  save_filter_setting(path_, "je2", "25");
  EXPECT_EQ(file_text(), "[shaixuan]\r\nje1=10\r\nje2=25\r\nyj=\r\npl=30\r\n");
}

TEST_F(SettingsFile, WriteGoesThroughATemporaryFileAndKeepsPermissions) {
  write_file("[shaixuan]\r\nje1=1\r\n");
  ::chmod(path_.c_str(), 0640);
  ASSERT_TRUE(write_profile_string(path_, "shaixuan", "je1", "2"));
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1) << "temporary file left";
}

TEST_F(SettingsFile, FailedWriteIsSilent) {
  const std::string missing_dir_path = dir_.file("missing/pz.ini");
  EXPECT_FALSE(write_profile_string(missing_dir_path, "shaixuan", "je1", "1"));
  save_filter_setting(missing_dir_path, "je1", "1");  // no crash, nothing to report
  // A directory standing in the file's place is not replaced.
  fs::create_directory(path_);
  EXPECT_FALSE(write_profile_string(path_, "shaixuan", "je1", "1"));
  EXPECT_TRUE(fs::is_directory(path_));
}

TEST(ProgramDirectory, IsTheExecutablesDirectoryWhateverTheCurrentOne) {
  const fs::path exe = fs::canonical("/proc/self/exe");
  const fs::path before = fs::current_path();
  fs::current_path("/");
  EXPECT_EQ(program_directory(), exe.parent_path().string());
  EXPECT_EQ(settings_file_path(program_directory()), (exe.parent_path() / "pz.ini").string());
  fs::current_path(before);
}

}  // namespace
}  // namespace qtf
