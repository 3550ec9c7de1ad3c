#include "tasks/grab/taken_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "text/code_page.h"

namespace qtf {
namespace {

std::string field(std::string_view gbk) {
  std::string utf8 = gbk_to_utf8(gbk);
  for (char& c : utf8) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return utf8;
}

std::string local_time_text(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  return std::string(text, n);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string taken_record_line(const TakenTask& task, std::time_t when) {
  return local_time_text(when) + '\t' + field(task.task_id) + '\t' + field(task.price) + '\t' + field(task.reward) +
         '\t' + field(task.buyer_label) + '\n';
}

bool append_whole_line(const std::string& path, std::string_view line) {
  const FileDescriptor file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
  if (file.get() < 0) return false;
  struct stat before {};
  if (::fstat(file.get(), &before) != 0) return false;
  ssize_t written;
  do {
    written = ::write(file.get(), line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  if (written != static_cast<ssize_t>(line.size())) {
    // A full disk or a size limit took part of the line: take it back off.
    if (written > 0 && ::ftruncate(file.get(), before.st_size) == 0) ::fsync(file.get());
    return false;
  }
  return ::fsync(file.get()) == 0;
}

bool record_taken_task(const std::string& path, const TakenTask& task, std::time_t when) {
  if (path.empty()) return false;
  std::error_code ignored;  // the open below reports a folder that could not be made
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  return append_whole_line(path, taken_record_line(task, when));
}

}  // namespace qtf
