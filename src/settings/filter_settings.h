// The four hosting filter values kept in the settings file, section "shaixuan", under
// the keys of kFilterSettingKeys.
//
//   Text low = read_filter_setting(path, "je1");
//   save_filter_setting(path, "je1", "10");   // writes je1=10
#pragma once

#include <string>
#include <string_view>

#include "text/text_types.h"

namespace qtf {

inline constexpr std::string_view kFilterSection = "shaixuan";

// The stored value of key; empty when the file or the key is missing.
Text read_filter_setting(const std::string& path, std::string_view key);
// Writes value under key as given; a failed write is ignored.
void save_filter_setting(const std::string& path, std::string_view key, std::string_view value);

}  // namespace qtf
