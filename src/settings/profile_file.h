// A reader and writer of INI texts with the private-profile behaviour: section and key
// names match ignoring ASCII case, values are trimmed and unquoted on reading, and a
// write replaces one line in place (or adds it) and keeps every other line byte for byte.
// A UTF-8 byte order mark at the start is skipped on reading and kept on writing.
//
//   std::string text = with_profile_string(old_text, "shaixuan", "je1", "10");
//   profile_string(text, "SHAIXUAN", "JE1") == "10";
#pragma once

#include <string>
#include <string_view>

#include "text/text_types.h"

namespace qtf {

// Longest value a read returns; longer values are cut.
inline constexpr std::size_t kProfileValueLimit = 10239;

// The value of key in section of the file's text, or empty when the section or the key
// is missing.
Text profile_string(std::string_view file_text, std::string_view section, std::string_view key);
// The file's text with key=value in section: the first line of the key replaced, else a
// line added after the section's last line, else the section added at the end.
std::string with_profile_string(std::string_view file_text, std::string_view section, std::string_view key,
                                std::string_view value);

}  // namespace qtf
