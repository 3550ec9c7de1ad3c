#include "settings/autostart_entry.h"

#include <string_view>

#include "text/code_page.h"

namespace qtf {
namespace {

constexpr std::string_view kProgramName = "\xC6\xDC\xCD\xA9\xB7\xBB\xC7\xC0\xB5\xA5\xB3\xCC\xD0\xF2";  // 栖桐坊抢单程序

// A value of type string: a backslash is written twice.
std::string string_value(std::string_view text) {
  std::string value;
  for (const char c : text) {
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

// One argument of Exec: quoted when it holds a reserved character, with the four that stay
// special inside quotes escaped, and "%" doubled, which field codes would take.
std::string exec_argument(std::string_view argument) {
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  const bool quoted = argument.find_first_of(kReserved) != std::string_view::npos;
  std::string written = quoted ? "\"" : "";
  for (const char c : argument) {
    if (quoted && std::string_view("\"`$\\").find(c) != std::string_view::npos) written += '\\';
    written += c;
    if (c == '%') written += '%';
  }
  if (quoted) written += '"';
  return string_value(written);
}

}  // namespace

std::string autostart_entry(const std::string& program_path) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" + gbk_to_utf8(kProgramName) + "\n"
         "Exec=" + exec_argument(program_path) + " " + kAutostartOption + "\n"
         "TryExec=" + string_value(program_path) + "\n"
         "Icon=qitongfang\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n"
         "X-GNOME-Autostart-Delay=" + std::to_string(kAutostartDelaySeconds) + "\n";
}

}  // namespace qtf
