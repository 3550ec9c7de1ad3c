// The program's small files, read whole and written whole or not at all: a write goes to
// a file beside its target, reaches the disk, then is renamed over it, so that neither a
// reader nor a crash ever finds half of it.
//
//   std::optional<std::string> text = read_file_whole(path);   // nullopt: missing or unreadable
//   replace_file_whole(path, bytes);                            // its folder made first
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qtf {

// The file's bytes; nullopt when it cannot be opened or read.
std::optional<std::string> read_file_whole(const std::string& path);

// False when it could not be written; an empty path writes nothing. mode: the new file's
// permission bits; unset, the old file's are kept, 0644 for a new one. The new file has
// them before it holds a byte.
bool replace_file_whole(const std::string& path, std::string_view bytes, std::optional<unsigned> mode = {});

}  // namespace qtf
