/*
 * Maps a switch to one text value in the profile file, where other text, even "true", reads as
 * off.
 */
#include "settings/early_request_setting.h"

#include "settings/profile_file.h"

namespace qtf {

bool read_early_buyer_page(const std::string& path) {
  return read_profile_string(path, kSpeedSection, kEarlyBuyerPageKey) == "1";
}

void save_early_buyer_page(const std::string& path, bool on) {
  write_profile_string(path, kSpeedSection, kEarlyBuyerPageKey, on ? "1" : "0");
}

}  // namespace qtf
