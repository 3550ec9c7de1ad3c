/*
 * Checks that a title is kept as raw bytes in a file of its own and comes back unchanged. Saving
 * makes the folders it needs and answers whether it worked; reading gives an empty title for a
 * missing file and for the unusable paths and contents tried here.
 */
#include "settings/hall_title_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/temp_dir.h"

namespace qtf {
namespace {

// Held as code page 936 bytes, two for each Chinese character, so a conversion to UTF-8 on the way
// to the file would show in the comparison.
const Text kHallTitle = "\xC8\xCE\xCE\xF1\xB4\xF3\xCC\xFC - \xC6\xDC\xCD\xA9\xB7\xBB";  // 任务大厅 - 栖桐坊

TEST(HallTitleFile, KeepsTheTitleBytesAloneInAFolderItMakes) {
  TempDir dir;
  const std::string path = dir.file("state/qitongfang/hall_title");
  EXPECT_EQ(read_hall_title(path), "") << "none kept yet";

  ASSERT_TRUE(save_hall_title(path, kHallTitle));
  EXPECT_EQ(dir.read("state/qitongfang/hall_title"), kHallTitle);
  EXPECT_EQ(read_hall_title(path), kHallTitle);

  ASSERT_TRUE(save_hall_title(path, "x"));  // replaced whole, nothing of the longer title left
  EXPECT_EQ(read_hall_title(path), "x");
  EXPECT_EQ(dir.read("state/qitongfang/hall_title.new"), "") << "nothing left beside it";
}

TEST(HallTitleFile, WhatIsNotAKeptTitleReadsAsNone) {
  struct Case {
    const char* name;
    std::string path;  // below the test's folder; empty: no path
    std::string file;  // written there first, unless empty
  };
  const Case cases[] = {
      {"no path", "", ""},
      {"a file far longer than any title", "hall_title", std::string(4096, 'x')},
      {"a folder in its place", "folder", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (!c.file.empty()) dir.write(c.path, c.file);
    if (c.path == "folder") std::filesystem::create_directory(dir.file("folder"));
    // The empty path is passed on as it is, since joining it to the test's folder would give a
    // path that is no longer empty.
    EXPECT_EQ(read_hall_title(c.path.empty() ? "" : dir.file(c.path)), "");
  }
}

TEST(HallTitleFile, AnUnwritablePlaceSaysSoAndAnEmptyPathWritesNothing) {
  TempDir dir;
  dir.write("file", "");
  // A regular file cannot hold a folder, so this fails even for root, whom a read-only folder
  // would not stop.
  EXPECT_FALSE(save_hall_title(dir.file("file/hall_title"), kHallTitle));  // a file where its folder would be
  EXPECT_FALSE(save_hall_title("", kHallTitle));
}

}  // namespace
}  // namespace qtf
