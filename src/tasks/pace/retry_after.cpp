/*
 * Reads a Retry-After value as a wait from now, given either as a count of seconds or as an HTTP
 * date. retry_after trims the value and picks the reading by its first character; a date is tried
 * in three forms, each with a fresh DateReader that consumes the text piece by piece. The fields
 * then pass range and calendar checks on the way to seconds since the epoch. Malformed text yields
 * nullopt, and a resulting wait lies between zero and kLongestRetryAfter.
 */
#include "tasks/pace/retry_after.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace qtf {
namespace {

constexpr std::array<std::string_view, 7> kDayNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 7> kLongDayNames = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                           "Friday", "Saturday", "Sunday"};
// Order matters: the index found here, plus one, is the month number.
constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a date's fixed pieces from left to right; any piece that does not fit fails the date.
class DateReader {
 public:
  explicit DateReader(std::string_view text) : rest_(text) {}

  // A piece that does not match leaves the text untouched, which lets name and padded_day try one
  // choice after another.
  bool literal(std::string_view piece) {
    if (!rest_.starts_with(piece)) return false;
    rest_.remove_prefix(piece.size());
    return true;
  }
  // Exactly count digits.
  std::optional<int> digits(std::size_t count) {
    if (rest_.size() < count) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (!is_digit(rest_[i])) return std::nullopt;
      value = value * 10 + (rest_[i] - '0');
    }
    rest_.remove_prefix(count);
    return value;
  }
  // The asctime day of month: two digits, or a blank and one digit.
  std::optional<int> padded_day() {
    // In "Nov  6" the caller has taken the first blank, so a second one means a single digit
    // follows; "Nov 16" goes to the two-digit read.
    if (literal(" ")) return digits(1);
    return digits(2);
  }
  template <std::size_t N>
  std::optional<int> name(const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i) {
      if (literal(names[i])) return static_cast<int>(i);
    }
    return std::nullopt;
  }
  bool at_end() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// hour ":" minute ":" second; a second of 60 is a leap second.
std::optional<TimeOfDay> time_of_day(DateReader& reader) {
  const auto hour = reader.digits(2);
  if (!hour || !reader.literal(":")) return std::nullopt;
  const auto minute = reader.digits(2);
  if (!minute || !reader.literal(":")) return std::nullopt;
  const auto second = reader.digits(2);
  if (!second || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
  return TimeOfDay{*hour, *minute, *second};
}

std::optional<std::time_t> seconds_since_epoch(int year, int month_index, int day, const TimeOfDay& time) {
  using namespace std::chrono;
  const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month_index + 1)},
                            std::chrono::day{static_cast<unsigned>(day)}};
  // Well-formed digits may still name no real day: day 00 or 30 Feb is turned away here, before
  // the conversion.
  if (!date.ok()) return std::nullopt;
  // A leap second simply adds up: 23:59:60 gives 00:00:00 of the next day.
  const seconds since = sys_days(date).time_since_epoch() + hours(time.hour) + minutes(time.minute) +
                        seconds(time.second);
  return static_cast<std::time_t>(since.count());
}

// The year of a two-digit RFC 850 year: the one no more than fifty years ahead of now.
int full_year(int two_digits, std::time_t now) {
  using namespace std::chrono;
  const year_month_day today{floor<days>(system_clock::from_time_t(now))};
  const int this_year = static_cast<int>(today.year());
  // If this year is 2030, 94 becomes 2094, which is over 2080, and so 1994, while 80 stays 2080.
  // In 2060, 05 becomes 2005, which is not above 2010, and so 2105.
  int year = this_year - this_year % 100 + two_digits;
  if (year > this_year + 50) year -= 100;
  if (year <= this_year - 50) year += 100;
  return year;
}

// DAY-NAME ", " DD SEP MON SEP YEAR " " HH:MM:SS " GMT", in its two forms.
struct DayFirstForm {
  const std::array<std::string_view, 7>& day_names;
  std::string_view separator;
  // A count of 2 also makes day_first_date complete the century with full_year.
  std::size_t year_digits;
};
constexpr DayFirstForm kImfFixdate{kDayNames, " ", 4};      // Sun, 06 Nov 1994 08:49:37 GMT
constexpr DayFirstForm kRfc850Date{kLongDayNames, "-", 2};  // Sunday, 06-Nov-94 08:49:37 GMT

std::optional<std::time_t> day_first_date(std::string_view text, const DayFirstForm& form, std::time_t now) {
  DateReader reader(text);
  // Sunday matches the short table as Sun and then fails on the comma, so the long form is not
  // taken for the short one. The name's index is not used further.
  if (!reader.name(form.day_names) || !reader.literal(", ")) return std::nullopt;
  const auto day = reader.digits(2);
  if (!day || !reader.literal(form.separator)) return std::nullopt;
  const auto month = reader.name(kMonthNames);
  if (!month || !reader.literal(form.separator)) return std::nullopt;
  const auto year = reader.digits(form.year_digits);
  if (!year || !reader.literal(" ")) return std::nullopt;
  const auto time = time_of_day(reader);
  if (!time || !reader.literal(" GMT") || !reader.at_end()) return std::nullopt;
  return seconds_since_epoch(form.year_digits == 2 ? full_year(*year, now) : *year, *month, *day, *time);
}

// Sun Nov  6 08:49:37 1994
std::optional<std::time_t> asctime_date(std::string_view text) {
  DateReader reader(text);
  if (!reader.name(kDayNames) || !reader.literal(" ")) return std::nullopt;
  const auto month = reader.name(kMonthNames);
  if (!month || !reader.literal(" ")) return std::nullopt;
  const auto day = reader.padded_day();
  if (!day || !reader.literal(" ")) return std::nullopt;
  const auto time = time_of_day(reader);
  if (!time || !reader.literal(" ")) return std::nullopt;
  const auto year = reader.digits(4);
  if (!year || !reader.at_end()) return std::nullopt;
  return seconds_since_epoch(*year, *month, *day, *time);
}

std::string_view without_blanks_around(std::string_view value) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!value.empty() && blank(value.front())) value.remove_prefix(1);
  while (!value.empty() && blank(value.back())) value.remove_suffix(1);
  return value;
}

// delay-seconds, saturating at the cap: a number of any length is read without overflow.
std::optional<std::chrono::seconds> delay_seconds(std::string_view value) {
  if (value.empty()) return std::nullopt;
  long long seconds = 0;
  for (const char c : value) {
    if (!is_digit(c)) return std::nullopt;
    // Past the cap the number stops growing, but the loop goes on checking digits, so 12x still
    // gives nullopt. With a cap of 3600, say, 99999 grows to 9999, stays there and comes out as
    // 3600.
    if (seconds <= kLongestRetryAfter.count()) seconds = seconds * 10 + (c - '0');
  }
  return std::min(std::chrono::seconds(seconds), kLongestRetryAfter);
}

}  // namespace

// Each form starts again from the whole text; now serves only to complete a two-digit year.
std::optional<std::time_t> http_date(std::string_view text, std::time_t now) {
  if (auto date = day_first_date(text, kImfFixdate, now)) return date;
  if (auto date = day_first_date(text, kRfc850Date, now)) return date;
  return asctime_date(text);
}

std::optional<std::chrono::seconds> retry_after(std::string_view value, std::time_t now) {
  value = without_blanks_around(value);
  // No date form starts with a digit, so the first character settles the reading; a signed number
  // such as -5 is tried as a date and fails.
  if (!value.empty() && is_digit(value.front())) return delay_seconds(value);
  const auto date = http_date(value, now);
  if (!date) return std::nullopt;
  // A date already reached means no wait. Past this line the difference is positive: a date 90 s
  // ahead gives 90 s, unless the cap is lower.
  if (*date <= now) return std::chrono::seconds(0);
  return std::min(std::chrono::seconds(*date - now), kLongestRetryAfter);
}

}  // namespace qtf
