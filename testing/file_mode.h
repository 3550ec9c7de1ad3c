// The permission bits of a file, for tests of who may read it; 0 when it is missing.
//
//   EXPECT_EQ(file_mode(path), 0600u);
#pragma once

#include <sys/stat.h>

#include <string>

namespace qtf {

inline unsigned file_mode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace qtf
