#include "app/plain/push_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/plain/profile_file.h"

namespace qtf {
namespace {

constexpr std::string_view kFullWidthSpace = "\xA1\xA1";

// The width of the blank at i, or 0 when the character there is none.
std::size_t blank_width(std::string_view text, std::size_t i) {
  if (text.substr(i, 2) == kFullWidthSpace) return 2;
  const char c = text[i];
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' ? 1 : 0;
}

// Creates the file if needed and leaves it readable by its owner only.
bool make_private(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool changed = ::fchmod(fd, 0600) == 0;
  return ::close(fd) == 0 && changed;
}

}  // namespace

TextArray split_push_urls(std::string_view text) {
  TextArray urls;
  std::size_t start = 0;
  // By characters, so that the second byte of one and the first of the next never
  // pass for a full-width space.
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t blank = blank_width(text, i);
    if (blank == 0) {
      i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1;
      continue;
    }
    if (i > start) urls.emplace_back(text.substr(start, i - start));
    i += blank;
    start = i;
  }
  if (start < text.size()) urls.emplace_back(text.substr(start));
  return urls;
}

TextArray read_push_urls(const std::string& path) {
  return split_push_urls(read_profile_string(path, kPushSection, kPushUrlKey));
}

bool save_push_urls(const std::string& path, const TextArray& urls) {
  Text joined;
  for (const Text& url : urls) {
    if (!joined.empty()) joined += ' ';
    joined += url;
  }
  // Profile writes keep the file's mode, so the secrets never land in a readable file.
  if (!joined.empty() && !make_private(path)) return false;
  return write_profile_string(path, kPushSection, kPushUrlKey, joined);
}

}  // namespace qtf
