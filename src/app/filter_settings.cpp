/*
 * Finds the directory of the running executable, names the settings file there, and reads or
 * writes single values in that file's filter section.
 */
#include "app/filter_settings.h"

#include <unistd.h>

#include <climits>

#include "app/profile_file.h"
#include "text/text_ops.h"

namespace qtf {

std::string program_directory() {
  std::string path(PATH_MAX, '\0');
  ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) return {};
  // readlink writes no terminator and returns the byte count, so the buffer is cut to that length.
  path.resize(static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string settings_file_path(const std::string& directory) { return directory + "/pz.ini"; }

Text read_filter_setting(const std::string& path, std::string_view key) {
  return read_profile_string(path, kFilterSection, key);
}

void save_filter_setting(const std::string& path, std::string_view key, std::string_view box_text) {
  write_profile_string(path, kFilterSection, key, trim(box_text));
}

}  // namespace qtf
