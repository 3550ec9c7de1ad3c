// Where the program finds its login window, the executable qitongfang-login: beside
// itself in a build tree, else in the folder the package installs it to.
//
//   login_window_program("/usr/bin", "/usr/libexec/qitongfang") == "/usr/libexec/qitongfang/qitongfang-login"
#pragma once

#include <string>
#include <string_view>

namespace qtf {

inline constexpr std::string_view kLoginWindowProgramName = "qitongfang-login";

// program_directory's qitongfang-login when that is an executable file, else
// installed_directory's.
std::string login_window_program(const std::string& program_directory, const std::string& installed_directory);

}  // namespace qtf
