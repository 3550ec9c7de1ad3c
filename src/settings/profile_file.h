// A reader and writer of INI files with the private-profile behaviour: section and key
// names match ignoring ASCII case, values are trimmed and unquoted on reading, and a
// write replaces one line in place (or adds it) and keeps every other line byte for byte.
// A UTF-8 byte order mark at the start is skipped on reading and kept on writing.
//
//   write_profile_string("/opt/qtf/pz.ini", "shaixuan", "je1", "10");
//   read_profile_string("/opt/qtf/pz.ini", "SHAIXUAN", "JE1") == "10";
#pragma once

#include <string>
#include <string_view>

#include "text/text_types.h"

namespace qtf {

// Longest value a read returns; longer values are cut.
inline constexpr std::size_t kProfileValueLimit = 10239;

// The value of key in section, or empty when the file, the section or the key is missing.
Text read_profile_string(const std::string& path, std::string_view section, std::string_view key);
// The file's text with key=value in section: the first line of the key replaced, else a
// line added after the section's last line, else the section added at the end.
std::string with_profile_string(std::string_view file_text, std::string_view section, std::string_view key,
                                std::string_view value);
// Writes key=value into section of the file, creating it if needed, through a temporary
// file renamed over it. False when the file could not be read or written.
bool write_profile_string(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view value);

}  // namespace qtf
