// How often a file of a folder was replaced by a rename, as a whole-file write does, seen
// through inotify from the moment the watch starts.
//
//   FileRenames renames(dir.path());
//   ... change settings, flush ...
//   EXPECT_EQ(renames.count("pz.ini"), 1);
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <string>

namespace qtf {

class FileRenames {
 public:
  explicit FileRenames(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // The moves away are watched only so that two alike moves in, unread, are never folded
    // into one, as inotify folds an event into the one before it.
    if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO);
  }
  ~FileRenames() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileRenames(const FileRenames&) = delete;
  FileRenames& operator=(const FileRenames&) = delete;

  // -1 when the watch could not start.
  int count(const std::string& name) {
    if (fd_ < 0) return -1;
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((event->mask & IN_MOVED_TO) && event->len > 0) ++counts_[event->name];
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return counts_[name];
  }

 private:
  int fd_;
  std::map<std::string, int> counts_;
};

}  // namespace qtf
