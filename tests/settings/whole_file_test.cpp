// The one way the program's files are written: whole, through a file beside the target
// renamed over it, with its permission bits before it holds a byte.
#include "settings/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <optional>

#include "testing/file_mode.h"
#include "testing/temp_dir.h"

namespace qtf {
namespace {

namespace fs = std::filesystem;

long entries(const std::string& folder) {
  return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

TEST(WholeFile, ReplacedWholeInAFolderItMakesWithNothingLeftBeside) {
  TempDir dir;
  const std::string path = dir.file("state/qitongfang/hall_title");
  EXPECT_EQ(read_file_whole(path), std::nullopt) << "none yet";
  ASSERT_TRUE(replace_file_whole(path, "a longer text"));
  ASSERT_TRUE(replace_file_whole(path, "x"));
  EXPECT_EQ(read_file_whole(path), "x");
  EXPECT_EQ(entries(dir.file("state/qitongfang")), 1) << "a temporary file was left";
}

TEST(WholeFile, KeepsTheFilesModeUnlessGivenOne) {
  struct Case {
    const char* name;
    unsigned before;  // 0: no file
    std::optional<unsigned> given;
    unsigned after;
  } cases[] = {
      {"a new file", 0, std::nullopt, 0644},
      {"the old file's kept", 0640, std::nullopt, 0640},
      {"given", 0644, 0600, 0600},
      {"a new file, given", 0, 0600, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.before) {
      dir.write("pz.ini", "old");
      ::chmod(dir.file("pz.ini").c_str(), c.before);
    }
    ASSERT_TRUE(replace_file_whole(dir.file("pz.ini"), "new", c.given));
    EXPECT_EQ(file_mode(dir.file("pz.ini")), c.after);
    EXPECT_EQ(dir.read("pz.ini"), "new");
  }
}

TEST(WholeFile, AFailedWriteSaysSoAndLeavesWhatWasThere) {
  TempDir dir;
  dir.write("file", "x");
  fs::create_directory(dir.file("folder"));
  // Root writes anywhere: these fail for anyone.
  EXPECT_FALSE(replace_file_whole(dir.file("file/pz.ini"), "new")) << "a file where its folder would be";
  EXPECT_FALSE(replace_file_whole(dir.file("folder"), "new")) << "a folder in its place";
  EXPECT_FALSE(replace_file_whole("", "new"));
  EXPECT_EQ(dir.read("file"), "x");
  EXPECT_TRUE(fs::is_directory(dir.file("folder")));
  EXPECT_EQ(entries(dir.path()), 2) << "a temporary file was left";
}

}  // namespace
}  // namespace qtf
