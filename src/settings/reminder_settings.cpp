/*
 * Keeps two whole numbers in the push section through the profile functions. Both reads share one
 * helper that takes the default and the limit, while the writes store the number as given and
 * leave the limits to the next read.
 */
#include "settings/reminder_settings.h"

#include <algorithm>

#include "settings/profile_file.h"
#include "settings/push_settings.h"
#include "text/text_numbers.h"

namespace qtf {
namespace {

int read_whole_number(const std::string& path, std::string_view key, int missing, int longest) {
  const Text stored = read_profile_string(path, kPushSection, key);
  // Only an absent or empty value takes the default; "abc" goes on to give 0.
  if (stored.empty()) return missing;
  return std::clamp<int>(to_integer_in_range(stored).value_or(0), 0, longest);
}

}  // namespace

int read_take_repeat_minutes(const std::string& path) {
  return read_whole_number(path, kTakeRepeatKey, kDefaultTakeRepeatMinutes, kLongestTakeRepeatMinutes);
}

void save_take_repeat_minutes(const std::string& path, int minutes) {
  write_profile_string(path, kPushSection, kTakeRepeatKey, std::to_string(minutes));
}

int read_digest_hours(const std::string& path) { return read_whole_number(path, kDigestKey, 0, kLongestDigestHours); }

void save_digest_hours(const std::string& path, int hours) {
  write_profile_string(path, kPushSection, kDigestKey, std::to_string(hours));
}

}  // namespace qtf
