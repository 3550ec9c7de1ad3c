// The 随机间隔 and 冷却 settings, kept beside 抢先请求 in section "jiasu": "suiji" is "1"
// when the waits are drawn at random and "0" when not; "lengque" is the rest of a task
// refused for a lasting reason, in whole minutes, "0" for none.
//
//   save_random_intervals(path, true);   // writes suiji=1
//   save_rest_minutes(path, 30);         // writes lengque=30
//   read_rest_minutes(path) == 30;
#pragma once

#include <string>
#include <string_view>

namespace qtf {

inline constexpr std::string_view kRandomIntervalsKey = "suiji";
inline constexpr std::string_view kRestMinutesKey = "lengque";
// A day: a longer rest than that is cut to it.
inline constexpr int kLongestRestMinutes = 24 * 60;

// On only when the stored value is "1"; off when the file or the key is missing.
bool read_random_intervals(const std::string& path);
// Writes "1" or "0"; a failed write is ignored, as the filter settings' are.
void save_random_intervals(const std::string& path, bool on);
// The leading whole number stored, cut to kLongestRestMinutes; 0 when the file or the key
// is missing, or the value is not a positive number of 32 bits.
int read_rest_minutes(const std::string& path);
// Writes the number of minutes; a failed write is ignored.
void save_rest_minutes(const std::string& path, int minutes);

}  // namespace qtf
