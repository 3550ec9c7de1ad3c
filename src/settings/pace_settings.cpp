/*
 * Keeps two pacing values as text in the section shared with the early request switch. The limit
 * on the rest is applied on reading, not on writing.
 */
#include "settings/pace_settings.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "settings/early_request_setting.h"
#include "settings/profile_file.h"
#include "text/text_numbers.h"

namespace qtf {

bool read_random_intervals(const std::string& path) {
  return read_profile_string(path, kSpeedSection, kRandomIntervalsKey) == "1";
}

void save_random_intervals(const std::string& path, bool on) {
  write_profile_string(path, kSpeedSection, kRandomIntervalsKey, on ? "1" : "0");
}

int read_rest_minutes(const std::string& path) {
  const Text stored = read_profile_string(path, kSpeedSection, kRestMinutesKey);
  // Text with no usable number counts as 0 before the clamp, so "abc" gives 0 and "2000" gives
  // 1440.
  return std::clamp<int>(to_integer_in_range(stored).value_or(0), 0, kLongestRestMinutes);
}

void save_rest_minutes(const std::string& path, int minutes) {
  write_profile_string(path, kSpeedSection, kRestMinutesKey, std::to_string(minutes));
}

}  // namespace qtf
