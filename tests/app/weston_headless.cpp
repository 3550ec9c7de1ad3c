/*
 * Runs weston as a child process with its output in a log file, and treats the appearance of its
 * socket file as the sign that it is ready.
 */
#include "weston_headless.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace qtf {

WestonHeadless::~WestonHeadless() {
  // pid_ is -1 until a fork succeeds, and kill() with -1 would signal every process this user may
  // signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // Weston has to be gone before dir_, destroyed after this body, takes away the folder it works
  // in.
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

bool WestonHeadless::start() {
  // putenv() keeps the pointer, not a copy, so this string must live until the child's execlp().
  const std::string runtime = "XDG_RUNTIME_DIR=" + dir_.path();
  const std::string log = dir_.file("weston.log");
  pid_ = ::fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    ::putenv(const_cast<char*>(runtime.c_str()));
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("DISPLAY");  // never nested in the runner's desktop
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // gone with the test, however it ends
    ::execlp("weston", "weston", "--backend=headless-backend.so", "--socket=wayland-qtf", "--idle-time=0",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // At most 200 looks, 50 ms apart.
  for (int waited_ms = 0; waited_ms < 10000; waited_ms += 50) {
    if (std::filesystem::exists(socket())) return true;
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::fprintf(stderr, "weston did not start; its log:\n%s", dir_.read("weston.log").c_str());
  return false;
}

}  // namespace qtf
