// The 抢先请求 switch kept in the settings file: section "jiasu", key "xianqiang", "1" when
// on and "0" when off.
//
//   save_early_buyer_page(path, true);   // writes xianqiang=1
//   read_early_buyer_page(path) == true;
#pragma once

#include <string>
#include <string_view>

namespace qtf {

inline constexpr std::string_view kSpeedSection = "jiasu";
inline constexpr std::string_view kEarlyBuyerPageKey = "xianqiang";

// On only when the stored value is "1"; off when the file or the key is missing.
bool read_early_buyer_page(const std::string& path);
// Writes "1" or "0"; a failed write is ignored, as the filter settings' are.
void save_early_buyer_page(const std::string& path, bool on);

}  // namespace qtf
