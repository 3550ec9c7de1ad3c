// The worker's hosting hours kept in the settings file: section "shijian", "kaishi" (from)
// and "jieshu" (to), each "HH:MM" in local time; empty, or not a clock time, is always.
//
//   save_hosting_hours(path, {.from = 8 * 60, .to = 20 * 60});   // kaishi=08:00, jieshu=20:00
//   read_hosting_hours(path).always() == false;
#pragma once

#include <string>
#include <string_view>

#include "tasks/pace/hosting_hours.h"

namespace qtf {

inline constexpr std::string_view kHostingHoursSection = "shijian";
inline constexpr std::string_view kHoursFromKey = "kaishi";
inline constexpr std::string_view kHoursToKey = "jieshu";

HostingHours read_hosting_hours(const std::string& path);
// Writes both keys, an unset one empty; a failed write is ignored, as the filter settings' are.
void save_hosting_hours(const std::string& path, const HostingHours& hours);

}  // namespace qtf
