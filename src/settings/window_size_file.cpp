#include "settings/window_size_file.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string_view>

namespace qtf {
namespace {

// Larger than any screen; a larger number is not a size this program wrote.
constexpr int kLargestSide = 100000;
constexpr std::string_view kMaximized = " maximized";

}  // namespace

std::optional<WindowSize> read_window_size(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  std::string line;
  if (!std::getline(file, line)) return std::nullopt;
  WindowSize size;
  // Cut before parsing, because the height must then reach the end of the line: "900x700
  // maximized" becomes "900x700".
  if (line.ends_with(kMaximized)) {
    size.maximized = true;
    line.resize(line.size() - kMaximized.size());
  }
  // Digits exactly, as written: no blanks, no signs.
  const char* const end = line.data() + line.size();
  const auto [after_width, width_error] = std::from_chars(line.data(), end, size.width);
  // For "900x700" after_width points at the 'x'; the test against end comes first, so a line of
  // digits alone is not read past.
  if (width_error != std::errc() || after_width == end || *after_width != 'x') return std::nullopt;
  const auto [after_height, height_error] = std::from_chars(after_width + 1, end, size.height);
  if (height_error != std::errc() || after_height != end) return std::nullopt;
  // from_chars takes a minus sign, so "-5x700" parses and is refused only here.
  if (size.width <= 0 || size.height <= 0 || size.width > kLargestSide || size.height > kLargestSide) {
    return std::nullopt;
  }
  return size;
}

std::string window_size_line(const WindowSize& size) {
  std::string line = std::to_string(size.width) + 'x' + std::to_string(size.height);
  if (size.maximized) line += kMaximized;
  line += '\n';
  return line;
}

}  // namespace qtf
