// How long a service's Retry-After asks the client to wait: delay-seconds, or an HTTP
// date in any of the three forms a recipient must accept (IMF-fixdate, the obsolete
// RFC 850 and asctime forms). Plain text in, seconds out; the wall clock is the caller's.
//
//   retry_after("120", now)                            -> 120 s
//   retry_after("Sun, 06 Nov 1994 08:49:37 GMT", now)  -> 0 s (a date gone by)
//   retry_after("soon", now)                           -> nullopt (no wait asked for)
#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string_view>

namespace qtf {

// A wait asked for beyond this is cut to it: one mistaken header must not stall hosting for
// a day.
inline constexpr std::chrono::seconds kLongestRetryAfter = std::chrono::minutes(10);

// The wait the value asks for at wall-clock time now (seconds since the epoch), capped at
// kLongestRetryAfter; 0 for a date already past; nullopt when the value is neither a
// number of seconds nor an HTTP date (empty, negative, fractional, garbage). Blanks and
// tabs around the value are ignored.
std::optional<std::chrono::seconds> retry_after(std::string_view value, std::time_t now);

// An HTTP date as seconds since the epoch; nullopt when the text is none of the three forms
// or names a day that does not exist. A two-digit RFC 850 year is the one within fifty
// years of now. Names are matched case-sensitively, as the grammar has them.
std::optional<std::time_t> http_date(std::string_view text, std::time_t now);

}  // namespace qtf
