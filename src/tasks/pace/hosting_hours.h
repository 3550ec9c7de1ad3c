// The worker's daily hosting hours: hosting takes tasks only from one clock time to another
// (local time, "22:00" to "06:00" crosses midnight), when the worker can act on a take.
// Outside them it waits without requests. Plain rules over the caller's wall clock; local
// time comes from the C library (TZ), so a change to or from daylight saving time moves
// nothing that the clocks on the wall do not.
//
//   HostingHours hours = hosting_hours_from("08:00", "20:00");
//   if (!within_hours(hours, std::time(nullptr))) wait until *next_hours_change(hours, now);
#pragma once

#include <ctime>
#include <optional>
#include <string_view>

#include "text/text_types.h"

namespace qtf {

struct HostingHours {
  std::optional<int> from;  // minutes after local midnight; unset: always
  std::optional<int> to;

  // No hours set, only one of them, or both the same: hosting runs at any time.
  bool always() const { return !from || !to || *from == *to; }
  bool operator==(const HostingHours&) const = default;
};

// "08:05" or "8:05" as minutes after midnight; nullopt for anything else, the empty text too.
std::optional<int> clock_minutes(std::string_view hh_mm);
// Minutes after midnight as "08:05".
Text clock_minutes_text(int minutes);
// From the two texts the settings file keeps; one that does not read counts as unset.
HostingHours hosting_hours_from(std::string_view from, std::string_view to);

// Whether at falls within the hours: from included, to excluded.
bool within_hours(const HostingHours& hours, std::time_t at);
// The first second of the local day after at's: when a limit of the day ends. A day of 23
// or 25 hours ends when the clocks on the wall say midnight.
std::time_t next_day_start(std::time_t at);
// The first moment after at when within_hours turns, to the minute; nullopt when it never
// does (always, or hours that local time skips every day).
std::optional<std::time_t> next_hours_change(const HostingHours& hours, std::time_t at);

}  // namespace qtf
