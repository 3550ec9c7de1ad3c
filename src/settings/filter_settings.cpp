/*
 * Stores filter values as unchecked text through the profile functions, so outer blanks or paired
 * quotes are lost on reading.
 */
#include "settings/filter_settings.h"

#include "settings/profile_file.h"

namespace qtf {

Text read_filter_setting(const std::string& path, std::string_view key) {
  return read_profile_string(path, kFilterSection, key);
}

void save_filter_setting(const std::string& path, std::string_view key, std::string_view value) {
  write_profile_string(path, kFilterSection, key, value);
}

}  // namespace qtf
