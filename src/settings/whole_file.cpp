#include "settings/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace qtf {
namespace {

bool write_all(int fd, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The rename itself is only lasting once the folder's entry is on the disk too.
void sync_folder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::optional<std::string> read_file_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

bool replace_file_whole(const std::string& path, std::string_view bytes, std::optional<unsigned> mode) {
  if (path.empty()) return false;
  const std::string folder = std::filesystem::path(path).parent_path().string();
  std::error_code ignored;  // mkstemp below fails in a folder that could not be made
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  if (!mode) {
    struct stat existing {};
    mode = ::stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0644;
  }

  std::string temp_path = path + ".XXXXXX";
  const int fd = ::mkstemp(temp_path.data());
  if (fd < 0) return false;
  bool written = ::fchmod(fd, static_cast<mode_t>(*mode)) == 0 && write_all(fd, bytes);
  written = ::fsync(fd) == 0 && written;
  written = ::close(fd) == 0 && written;
  if (written && ::rename(temp_path.c_str(), path.c_str()) == 0) {
    sync_folder(folder);
    return true;
  }
  ::unlink(temp_path.c_str());
  return false;
}

}  // namespace qtf
