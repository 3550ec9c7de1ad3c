#include "settings/hall_title_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/temp_dir.h"

namespace qtf {
namespace {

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

}  // namespace
}  // namespace qtf
