#include "settings/window_size_file.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/temp_dir.h"

namespace qtf {
namespace {

TEST(WindowSizeFile, OneLineWithWhetherMaximizedReadsBack) {
  struct Case {
    WindowSize size;
    std::string line;
  };
  const Case cases[] = {
      {{.width = 900, .height = 700}, "900x700\n"},
      {{.width = 1024, .height = 560, .maximized = true}, "1024x560 maximized\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(window_size_line(c.size), c.line);
    TempDir dir;
    dir.write("window_size", c.line);
    EXPECT_EQ(read_window_size(dir.file("window_size")), c.size);
  }
}

// The reader has to match the written form exactly. Common number parsing skips a leading blank
// and takes a plus sign, so it would let " 900x700" and "+900x700" through. Sides must also be
// above 0 and below a limit that 1000000 exceeds.
TEST(WindowSizeFile, WhatThisProgramDidNotWriteReadsAsNone) {
  struct Case {
    const char* name;
    std::string file;
  };
  const Case cases[] = {
      {"empty", ""},
      {"no height", "900x\n"},
      {"words", "big\n"},
      {"something after the size", "900x700 tall\n"},
      {"a side of 0", "0x700\n"},
      {"negative", "900x-5\n"},
      {"beyond any screen", "900x1000000\n"},
      {"blank before", " 900x700\n"},
      {"blank inside", "900x 700\n"},
      {"a sign", "+900x700\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("window_size", c.file);
    EXPECT_EQ(read_window_size(dir.file("window_size")), std::nullopt);
  }
  // Stands outside the table because each case there writes a file first.
  EXPECT_EQ(read_window_size(""), std::nullopt);
}

}  // namespace
}  // namespace qtf
