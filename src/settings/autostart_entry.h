// The XDG autostart entry that starts the program with the worker's session, written while
// 随系统启动 is ticked: the program with --autostart, a short while after the session
// begins, so that the panel and its tray are up by then. TryExec makes an entry left
// behind by a removed program do nothing.
//
//   replace_file_whole(autostart_entry_path(user), autostart_entry("/usr/bin/qitongfang"));
#pragma once

#include <string>

namespace qtf {

// The option the entry starts the program with: it opens to the tray where there is one.
inline constexpr const char* kAutostartOption = "--autostart";
// X-GNOME-Autostart-Delay, in seconds.
inline constexpr int kAutostartDelaySeconds = 10;

// The entry's text (UTF-8) for the program at program_path, quoted as desktop entries quote
// an Exec argument that holds a blank or another reserved character.
std::string autostart_entry(const std::string& program_path);

}  // namespace qtf
