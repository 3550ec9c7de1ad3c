// The four hosting filter values kept in "pz.ini" beside the program, section "shaixuan".
//
//   std::string path = settings_file_path(program_directory());
//   Text low = read_filter_setting(path, "je1");
//   save_filter_setting(path, "je1", " 10 ");   // writes je1=10
#pragma once

#include <string>
#include <string_view>

#include "tasks/task_window.h"
#include "text/text_types.h"

namespace qtf {

inline constexpr std::string_view kFilterSection = "shaixuan";

// Each settings key and the edit box it belongs to, in load and save order.
struct FilterSettingKey {
  std::string_view key;
  FilterBox box;
};
inline constexpr FilterSettingKey kFilterSettingKeys[] = {
    {"je1", FilterBox::kPriceLow},
    {"je2", FilterBox::kPriceHigh},
    {"yj", FilterBox::kMinReward},
    {"pl", FilterBox::kPeriod},
};

// The directory holding the running executable, without a trailing separator.
std::string program_directory();
// directory + "/pz.ini".
std::string settings_file_path(const std::string& directory);
// The stored value of key; empty when the file or the key is missing.
Text read_filter_setting(const std::string& path, std::string_view key);
// Writes the trimmed box text under key; a failed write is ignored.
void save_filter_setting(const std::string& path, std::string_view key, std::string_view box_text);

}  // namespace qtf
