#include "settings/hall_title_file.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace qtf {
namespace {

// Titles are cut far below this (kLongestPageTitle); a longer file is someone else's.
constexpr std::uintmax_t kLongestFile = 1024;

}  // namespace

Text read_hall_title(const std::string& path) {
  if (path.empty()) return {};
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kLongestFile) return {};
  std::ifstream file(path, std::ios::binary);
  return Text(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace qtf
