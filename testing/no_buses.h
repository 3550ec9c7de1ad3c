// For a benchmark or tool that runs the program's windows: no bus or sound server of the
// runner's, so that no notice or alarm reaches the runner's desktop and hosting takes no
// sleep inhibitor from the runner's login manager. The program runs as it does on a
// system without them. Call it
// before the application starts, as the tests get it from their environment.
//
//   int main(int argc, char** argv) {
//     use_no_buses();
//     QApplication app(argc, argv);
#pragma once

#include <cstdlib>

namespace qtf {

inline constexpr const char* kNoBusAddress = "unix:path=/nonexistent/bus";

inline void use_no_buses() {
  ::setenv("DBUS_SESSION_BUS_ADDRESS", kNoBusAddress, 1);
  ::setenv("DBUS_SYSTEM_BUS_ADDRESS", kNoBusAddress, 1);
  // libpulse would make a cookie in the home.
  ::setenv("PULSE_SERVER", "unix:/nonexistent/pulse", 1);
  ::setenv("PULSE_COOKIE", "/nonexistent/pulse-cookie", 1);
}

}  // namespace qtf
