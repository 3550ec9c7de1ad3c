// A Wayland compositor for tests: weston on its headless backend, its socket in a runtime
// folder of its own (0700, removed at the end), its log in a file there. Started before
// the application, so that Qt's Wayland plugin connects to it.
//
//   WestonHeadless weston;
//   if (!weston.start()) return 1;
//   setenv("WAYLAND_DISPLAY", weston.socket().c_str(), 1);   // an absolute path
#pragma once

#include <sys/types.h>

#include <string>

#include "testing/temp_dir.h"

namespace qtf {

class WestonHeadless {
 public:
  WestonHeadless() = default;
  // Ends weston and waits for it.
  ~WestonHeadless();
  WestonHeadless(const WestonHeadless&) = delete;
  WestonHeadless& operator=(const WestonHeadless&) = delete;

  // Starts it and waits, 10 s at most, for its socket; false, with its log on the error
  // output, when it does not come.
  bool start();
  std::string socket() const { return dir_.file("wayland-qtf"); }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
};

}  // namespace qtf
