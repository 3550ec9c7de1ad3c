// Where the settings file "pz.ini" lives: beside the program.
//
//   std::string path = settings_file_path(program_directory());   // "/opt/qtf/pz.ini"
#pragma once

#include <string>

namespace qtf {

// The directory holding the running executable, without a trailing separator.
std::string program_directory();
// directory + "/pz.ini".
std::string settings_file_path(const std::string& directory);

}  // namespace qtf
