/*
 * Tests one candidate path on disk and falls back to the other untested, so the caller may be
 * given a path where nothing exists.
 */
#include "login_pipe/login_window_program.h"

#include <sys/stat.h>
#include <unistd.h>

namespace qtf {
namespace {

bool executable_file(const std::string& path) {
  struct stat status {};
  // The regular-file test matters because a directory can pass the X_OK check too.
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string login_window_program(const std::string& program_directory, const std::string& installed_directory) {
  const std::string beside = program_directory + "/" + std::string(kLoginWindowProgramName);
  if (executable_file(beside)) return beside;
  return installed_directory + "/" + std::string(kLoginWindowProgramName);
}

}  // namespace qtf
