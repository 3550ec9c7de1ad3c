// The pace of hosting: how the service's answers slow it down. A service that answers a
// hosting request (the hall, a check, a buyer page, a post-back) with 429 or 503, or a hall
// request that brings a page which is neither the hall nor the login page, has hosting slow
// down: the tick tries nothing further, and the schedule holds every request for at least
// the Retry-After asked for (cut to ten minutes), else twice as long as the last hold, from
// twice the period up to a minute (a period above a minute is kept). The first good answer
// brings the period back at once. The schedule keeps the time; this rule only asks for it.
//
//   HostingSchedule schedule;   HostingPace pace(schedule);
//   PaceStep step = pace.answered(answer.status, answer.retry_after, now, wall_now);
//   if (step.notice) notify(*step.notice);
//   if (step.slow_down) end the tick;
#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string_view>

#include "tasks/pace/hosting_schedule.h"
#include "tasks/watch/hosting_clock.h"

namespace qtf {

// Without Retry-After, the wait grows up to this (unless the period itself is longer).
inline constexpr HostingClock::duration kLongestBackOff = std::chrono::seconds(60);
// A slow-down sure to last this long is told to the worker; a shorter one shows in the
// status bar only.
inline constexpr HostingClock::duration kToldSlowDown = std::chrono::minutes(1);

enum class SlowDownNoticeKind {
  kLasting,  // the slow-down lasts a minute at least: told once, as soon as that is sure
  kOver,     // a slow-down that was told ended with a good answer
};

struct SlowDownNotice {
  SlowDownNoticeKind kind;
  int status = 0;  // the last slow-down answer's status; 0: a page that is not the hall

  bool operator==(const SlowDownNotice&) const = default;
};

// What one answer means for the tick under way and for the worker.
struct PaceStep {
  bool slow_down = false;                // the service asked to slow down: the tick tries nothing further
  std::optional<SlowDownNotice> notice;  // a desktop notice and a push to send

  bool operator==(const PaceStep&) const = default;
};

class HostingPace {
 public:
  explicit HostingPace(HostingSchedule& schedule) : schedule_(schedule) {}
  HostingPace(const HostingPace&) = delete;
  HostingPace& operator=(const HostingPace&) = delete;

  // A hosting request was answered: its status (0: no answer came) and its Retry-After value
  // as sent (empty: none), at now and at wall-clock time wall_now. 429 and 503 slow hosting
  // down; any other status below 500 is a good answer; no answer and other server errors
  // change nothing (the outage watch tells of them).
  PaceStep answered(int status, std::string_view retry_after_value, HostingClock::time_point now,
                    std::time_t wall_now);
  // The hall request brought a page that is neither the hall nor the login page: a slow-down
  // without Retry-After. Called for that answer instead of answered.
  PaceStep answered_with_other_page(HostingClock::time_point now);

  // For the status bar: whether hosting is slowed down, and by what (the last slow-down
  // answer's status; 0: a page that is not the hall).
  bool slowed_down() const { return slow_answers_ > 0; }
  int slow_down_status() const { return slow_down_status_; }

 private:
  PaceStep slow_down(int status, std::optional<std::chrono::seconds> asked, HostingClock::time_point now);
  HostingClock::duration back_off() const;

  HostingSchedule& schedule_;
  int slow_answers_ = 0;  // slow-down answers in a row, without a good one between
  int slow_down_status_ = 0;
  HostingClock::time_point slow_down_since_{};
  bool lasting_told_ = false;
};

}  // namespace qtf
