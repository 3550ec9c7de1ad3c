#include "settings/profile_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "settings/settings_file.h"

namespace qtf {
namespace {

namespace fs = std::filesystem;

TEST(ProfileText, Reading) {
  struct Case {
    const char* name;
    std::string file;
    const char* key;
    std::string expected;
  } cases[] = {
      {"empty text", "", "je1", ""},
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
    EXPECT_EQ(profile_string(c.file, "shaixuan", c.key), c.expected);
  }
}

TEST(ProfileText, WritingKeepsEveryOtherLine) {
  struct Case {
    const char* name;
    std::string before;
    const char* key;
    const char* value;
    std::string after;
  } cases[] = {
      {"empty text", "", "je1", "10", "[shaixuan]\r\nje1=10\r\n"},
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
    EXPECT_EQ(with_profile_string(c.before, "shaixuan", c.key, c.value), c.after);
  }
}

TEST(ProgramDirectory, IsTheExecutablesDirectoryWhateverTheCurrentOne) {
  const fs::path exe = fs::canonical("/proc/self/exe");
  const fs::path before = fs::current_path();
  // Moving to the root folder makes an answer taken from the current folder differ from the
  // executable's own.
  fs::current_path("/");
  EXPECT_EQ(program_directory(), exe.parent_path().string());
  EXPECT_EQ(settings_file_path(program_directory()), (exe.parent_path() / "pz.ini").string());
  // The current folder belongs to the whole process, so later tests need it put back. The checks
  // above are EXPECT and not ASSERT, so this line is reached even when one of them fails.
  fs::current_path(before);
}

}  // namespace
}  // namespace qtf
