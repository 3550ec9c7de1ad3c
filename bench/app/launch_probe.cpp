// launch_probe TITLE SETTLE_MS COMMAND [ARGS...]: starts COMMAND, prints the
// milliseconds until a top-level window titled TITLE is mapped on the X display, and
// its resident memory SETTLE_MS later, then ends it.
//
//   launch_probe "bare window" 1000 build/bare_window   ->   "startup_ms=182 rss_kb=61234"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Gives the window's _NET_WM_NAME, up to 4096 bytes (1024 units of 32 bits), or an empty string
// when the property is absent or not UTF8_STRING.
std::string window_title(Display* display, Window window) {
  Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, net_wm_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return title;
}

// Finds the line such as "VmRSS:   61234 kB" and reads from after its six-character label; strtol
// skips the blanks and stops before the unit. Gives -1 when there is no such line.
long resident_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: launch_probe TITLE SETTLE_MS COMMAND [ARGS...]\n");
    return 2;
  }
  const std::string title = argv[1];
  const int settle_ms = std::atoi(argv[2]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "launch_probe: no X display\n");
    return 1;
  }
  // Asks for map events of the root's children before the fork, and XSync makes sure the server
  // has the request, so even a very quick window is not missed.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const auto launched = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[3], argv + 3);
    // _exit, not exit: the child must not run the exit handlers or flush the stdio buffers it
    // copied from the parent.
    _exit(127);
  }
  const auto deadline = launched + std::chrono::seconds(60);
  long startup_ms = -1;
  while (startup_ms < 0 && std::chrono::steady_clock::now() < deadline) {
    // XNextEvent blocks while the queue is empty, which would outlast the deadline, so it is
    // called only when an event is pending. The sleep makes the figure coarse by about a
    // millisecond.
    if (!XPending(display)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && window_title(display, event.xmap.window) == title) {
      startup_ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - launched)
                       .count();
    }
  }
  long rss = -1;
  if (startup_ms >= 0) {
    // Memory is read before the child is ended, once start-up work has had time to settle.
    std::this_thread::sleep_for(std::chrono::milliseconds(settle_ms));
    rss = resident_kb(child);
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  if (startup_ms < 0) {
    std::fprintf(stderr, "launch_probe: no window titled \"%s\" within 60 s\n", title.c_str());
    return 1;
  }
  std::printf("startup_ms=%ld rss_kb=%ld\n", startup_ms, rss);
  return 0;
}
