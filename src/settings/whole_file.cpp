/*
 * Makes the folder, fills the ".new" file and renames it onto path; when a step fails the result
 * is false and the old file keeps its content.
 */
#include "settings/whole_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace qtf {

bool replace_file_whole(const std::string& path, std::string_view bytes) {
  if (path.empty()) return false;
  std::error_code ignored;  // the open below reports a folder that could not be made
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  const std::string written = path + ".new";
  {
    std::ofstream file(written, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Pushes buffered bytes out before the check, so that a full disk shows in the stream's state.
    file.flush();
    if (!file) return false;
  }
  std::error_code error;
  std::filesystem::rename(written, path, error);
  if (error) std::filesystem::remove(written, ignored);
  return !error;
}

}  // namespace qtf
