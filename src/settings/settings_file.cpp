/*
 * Finds the running program's folder through the /proc link to its executable and names the
 * settings file in a given folder.
 */
#include "settings/settings_file.h"

#include <unistd.h>

#include <climits>

namespace qtf {

std::string program_directory() {
  std::string path(PATH_MAX, '\0');
  ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) return {};
  // readlink adds no terminating zero, so its count sets the length.
  path.resize(static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string settings_file_path(const std::string& directory) { return directory + "/pz.ini"; }

}  // namespace qtf
