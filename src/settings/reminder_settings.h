// How often the worker is told again, kept beside the push URLs in section "tuisong":
// "chongfu", the minutes between the repeats of a taken task's notice (0: told once), and
// "huibao", the hours between digests while hosting (0: none).
//
//   save_take_repeat_minutes(path, 5);   // writes chongfu=5
//   read_digest_hours(path) == 0;        // no huibao yet
#pragma once

#include <string>
#include <string_view>

namespace qtf {

inline constexpr std::string_view kTakeRepeatKey = "chongfu";
inline constexpr std::string_view kDigestKey = "huibao";
inline constexpr int kDefaultTakeRepeatMinutes = 5;
// A day: longer values are cut to it.
inline constexpr int kLongestTakeRepeatMinutes = 24 * 60;
// A week.
inline constexpr int kLongestDigestHours = 7 * 24;

// The stored whole number, cut to kLongestTakeRepeatMinutes; kDefaultTakeRepeatMinutes when
// the file or the key is missing, 0 when the value is no whole number of 32 bits or below 0.
int read_take_repeat_minutes(const std::string& path);
// Writes the number; a failed write is ignored, as the filter settings' are.
void save_take_repeat_minutes(const std::string& path, int minutes);
// The stored whole number, cut to kLongestDigestHours; 0 when missing or not a positive number.
int read_digest_hours(const std::string& path);
void save_digest_hours(const std::string& path, int hours);

}  // namespace qtf
