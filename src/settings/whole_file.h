// A small file of the program's written whole or not at all: written beside itself, then
// renamed over it, so that a reader never finds half of it.
//
//   replace_file_whole(path, bytes);   // its folder made first
#pragma once

#include <string>
#include <string_view>

namespace qtf {

// False when it could not be written; an empty path writes nothing.
bool replace_file_whole(const std::string& path, std::string_view bytes);

}  // namespace qtf
