#include "settings/user_directories.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace qtf {
namespace {

constexpr const char* kProgramFolder = "/qitongfang";

std::string environment_value(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// An XDG variable holding a relative path is invalid and ignored.
std::string xdg_base(const std::string& value, const std::string& home, const char* default_below_home) {
  if (value.starts_with('/')) return value;
  if (home.empty()) return {};
  return home + default_below_home;
}

// A file of the program's state folder; empty without a home.
std::string state_file_path(const UserEnvironment& user, const char* slash_name) {
  const std::string base = xdg_base(user.state_home, user.home, "/.local/state");
  return base.empty() ? std::string() : base + kProgramFolder + slash_name;
}

}  // namespace

UserEnvironment user_environment() {
  UserEnvironment user{environment_value("HOME"), environment_value("XDG_CONFIG_HOME"),
                       environment_value("XDG_STATE_HOME"), environment_value("XDG_DATA_HOME")};
  if (user.home.empty()) {
    // With HOME unset or empty the account database supplies the home; its entry sits in storage a
    // later getpwuid call may overwrite, so the text is copied at once.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) user.home = entry->pw_dir;
  }
  return user;
}

// access also fails for a folder that does not exist, so that counts as not writable.
bool directory_writable(const std::string& directory) { return ::access(directory.c_str(), W_OK) == 0; }

std::string settings_directory(const std::string& program_directory, const UserEnvironment& user,
                               bool (*writable)(const std::string&)) {
  if (writable(program_directory)) return program_directory;
  const std::string base = xdg_base(user.config_home, user.home, "/.config");
  if (base.empty()) return program_directory;
  const std::string directory = base + kProgramFolder;
  std::error_code ignored;  // a folder that cannot be made fails the writes later, and they are told
  std::filesystem::create_directories(directory, ignored);
  return directory;
}

std::string taken_record_path(const UserEnvironment& user) { return state_file_path(user, "/taken.log"); }

std::string hall_title_path(const UserEnvironment& user) { return state_file_path(user, "/hall_title"); }

std::string window_size_path(const UserEnvironment& user) {
  const std::string base = xdg_base(user.config_home, user.home, "/.config");
  return base.empty() ? std::string() : base + kProgramFolder + "/window_size";
}

std::string hosting_state_path(const UserEnvironment& user) { return state_file_path(user, "/hosting"); }

std::string autostart_entry_path(const UserEnvironment& user) {
  const std::string base = xdg_base(user.config_home, user.home, "/.config");
  return base.empty() ? std::string() : base + "/autostart/qitongfang.desktop";
}

std::string browser_store_directory(const UserEnvironment& user) {
  const std::string base = xdg_base(user.data_home, user.home, "/.local/share");
  return base.empty() ? std::string() : base + kProgramFolder + "/browser";
}

std::string history_path(const UserEnvironment& user) { return state_file_path(user, "/history.sqlite"); }

}  // namespace qtf
