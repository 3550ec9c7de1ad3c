// The main window's size as the worker left it, kept across runs in a file of its own in
// the user's configuration folder (not in pz.ini, which is the filter's): one line,
// "WIDTHxHEIGHT", with " maximized" after it when the window was maximized.
//
//   window_size_line({.width = 900, .height = 700}) == "900x700\n";   // as Settings writes it
//   read_window_size(path) == WindowSize{900, 700, false};
#pragma once

#include <optional>
#include <string>

namespace qtf {

struct WindowSize {
  int width = 0;
  int height = 0;
  bool maximized = false;

  bool operator==(const WindowSize&) const = default;
};

// The size kept; nullopt without a path or file, or for a file this program did not write
// (another form, a size of 0 or beyond any screen).
std::optional<WindowSize> read_window_size(const std::string& path);
// The file's one line.
std::string window_size_line(const WindowSize& size);

}  // namespace qtf
