/*
 * Turns each end of the hours into clock text and back through the profile file. The ends are
 * written separately, so one can be stored while the other fails.
 */
#include "settings/hosting_hours_setting.h"

#include <optional>

#include "settings/profile_file.h"

namespace qtf {
namespace {

// An unset end becomes an empty value, which replaces a time stored earlier.
Text stored_text(const std::optional<int>& minutes) { return minutes ? clock_minutes_text(*minutes) : Text(); }

}  // namespace

HostingHours read_hosting_hours(const std::string& path) {
  return hosting_hours_from(read_profile_string(path, kHostingHoursSection, kHoursFromKey),
                            read_profile_string(path, kHostingHoursSection, kHoursToKey));
}

void save_hosting_hours(const std::string& path, const HostingHours& hours) {
  write_profile_string(path, kHostingHoursSection, kHoursFromKey, stored_text(hours.from));
  write_profile_string(path, kHostingHoursSection, kHoursToKey, stored_text(hours.to));
}

}  // namespace qtf
