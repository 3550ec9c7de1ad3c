// Where the program keeps its files. pz.ini stays beside the program while that
// folder takes writes (a build tree, an unpacked folder); an installed program uses
// the user's XDG folders instead.
//
//   const UserEnvironment user = user_environment();
//   std::string dir = settings_directory(program_directory(), user);  // e.g. ~/.config/qitongfang
//   std::string log = taken_record_path(user);   // e.g. ~/.local/state/qitongfang/taken.log
//   std::string title = hall_title_path(user);   // e.g. ~/.local/state/qitongfang/hall_title
//   std::string history = history_path(user);    // e.g. ~/.local/state/qitongfang/history.sqlite
//   std::string store = browser_store_directory(user);   // e.g. ~/.local/share/qitongfang/browser
//   std::string size = window_size_path(user);   // e.g. ~/.config/qitongfang/window_size
//   std::string state = hosting_state_path(user);    // e.g. ~/.local/state/qitongfang/hosting
//   std::string entry = autostart_entry_path(user);  // e.g. ~/.config/autostart/qitongfang.desktop
#pragma once

#include <string>

namespace qtf {

// The variables that place the user's folders; empty when unset.
struct UserEnvironment {
  std::string home;         // $HOME, else the password database's home
  std::string config_home;  // $XDG_CONFIG_HOME
  std::string state_home;   // $XDG_STATE_HOME
  std::string data_home;    // $XDG_DATA_HOME
};

UserEnvironment user_environment();

// access(W_OK), which holds for root on any directory of a writable file system.
bool directory_writable(const std::string& directory);

// program_directory when writable, else $XDG_CONFIG_HOME/qitongfang (default
// ~/.config/qitongfang), created with its parents. program_directory again when the
// environment names no home at all.
std::string settings_directory(const std::string& program_directory, const UserEnvironment& user,
                               bool (*writable)(const std::string&) = directory_writable);

// $XDG_STATE_HOME/qitongfang/taken.log (default ~/.local/state); empty without a home.
std::string taken_record_path(const UserEnvironment& user);

// $XDG_STATE_HOME/qitongfang/hall_title (default ~/.local/state), where hosting keeps the
// hall's title; empty without a home.
std::string hall_title_path(const UserEnvironment& user);

// $XDG_CONFIG_HOME/qitongfang/window_size (default ~/.config), where the main window's
// size is kept; empty without a home.
std::string window_size_path(const UserEnvironment& user);

// $XDG_STATE_HOME/qitongfang/hosting (default ~/.local/state), whether hosting runs; empty
// without a home.
std::string hosting_state_path(const UserEnvironment& user);

// $XDG_CONFIG_HOME/autostart/qitongfang.desktop (default ~/.config), the entry that starts
// the program with the session; empty without a home.
std::string autostart_entry_path(const UserEnvironment& user);

// $XDG_DATA_HOME/qitongfang/browser (default ~/.local/share), where the login browser
// keeps what outlives it; empty without a home.
std::string browser_store_directory(const UserEnvironment& user);

// $XDG_STATE_HOME/qitongfang/history.sqlite (default ~/.local/state), what hosting did;
// empty without a home.
std::string history_path(const UserEnvironment& user);

}  // namespace qtf
