/*
 * Checks a one-line text file that keeps a window's width, height and whether it was maximized.
 * Saving makes the folder, writes the line and answers whether it worked; reading takes back just
 * that form and gives nullopt for everything else tried here.
 */
#include "settings/window_size_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/temp_dir.h"

namespace qtf {
namespace {

TEST(WindowSizeFile, KeepsTheSizeAndWhetherMaximizedInAFolderItMakes) {
  TempDir dir;
  const std::string path = dir.file("config/qitongfang/window_size");
  EXPECT_EQ(read_window_size(path), std::nullopt) << "none kept yet";

  // With maximized left out it is false, and the line ends after the height.
  ASSERT_TRUE(save_window_size(path, {.width = 900, .height = 700}));
  EXPECT_EQ(dir.read("config/qitongfang/window_size"), "900x700\n");
  EXPECT_EQ(read_window_size(path), (WindowSize{900, 700, false}));

  ASSERT_TRUE(save_window_size(path, {.width = 1024, .height = 560, .maximized = true}));
  EXPECT_EQ(dir.read("config/qitongfang/window_size"), "1024x560 maximized\n");
  EXPECT_EQ(read_window_size(path), (WindowSize{1024, 560, true}));
  EXPECT_FALSE(std::filesystem::exists(dir.file("config/qitongfang/window_size.new"))) << "nothing left beside it";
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

TEST(WindowSizeFile, AnUnwritablePlaceSaysSoAndAnEmptyPathWritesNothing) {
  TempDir dir;
  dir.write("file", "");
  // The parent is a regular file, so no folder can be made there, not even by root.
  EXPECT_FALSE(save_window_size(dir.file("file/window_size"), {.width = 800, .height = 600}));
  EXPECT_FALSE(save_window_size("", {.width = 800, .height = 600}));
}

}  // namespace
}  // namespace qtf
