// The pace of hosting: how long hosting waits before its next tick. A service that answers
// a hosting request (the hall, a check, a buyer page, a post-back) with 429 or 503, or a hall
// request that brings a page which is neither the hall nor the login page, has hosting slow
// down: the tick tries nothing further, and the next one waits at least the Retry-After
// asked for (cut to ten minutes), else twice as long as the last, from twice the period up
// to a minute (a period above a minute is kept). The first good answer brings the period
// back at once. A time the service asked for is never shortened, not by 开始托管 either.
// Plain rules over the caller's clocks and random source, so tests give their own.
//
//   HostingPace pace;
//   pace.start(std::chrono::seconds(1), /*random_intervals=*/false);     // 开始托管
//   PaceStep step = pace.answered(answer.status, answer.retry_after, now, std::time(nullptr));
//   if (step.notice) notify(*step.notice);
//   if (step.slow_down) end the tick;
//   arm the timer for pace.next_wait(now);   // at the tick's end
#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <string_view>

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
  // Uniform in [0, 1): where a random wait falls between half and one and a half periods.
  using UnitRandom = std::function<double()>;

  HostingPace();  // drawn from a generator seeded by std::random_device
  explicit HostingPace(UnitRandom unit_random);

  // 开始托管: the period in force (below 1 ms counts as 1 s for the back-off), and whether
  // each wait is drawn around it. A slow-down under way and the time it asked for are kept.
  void start(HostingClock::duration period, bool random_intervals);

  // A hosting request was answered: its status (0: no answer came) and its Retry-After value
  // as sent (empty: none), at now and at wall-clock time wall_now. 429 and 503 slow hosting
  // down; any other status below 500 is a good answer; no answer and other server errors
  // change nothing (the outage watch tells of them).
  PaceStep answered(int status, std::string_view retry_after_value, HostingClock::time_point now,
                    std::time_t wall_now);
  // The hall request brought a page that is neither the hall nor the login page: a slow-down
  // without Retry-After. Called for that answer instead of answered.
  PaceStep answered_with_other_page(HostingClock::time_point now);

  // The wait from now (a tick's end, or 开始托管) to the next tick: the period, or with random
  // intervals a draw from half to one and a half periods, and never ending before the time
  // the service asked for. Each call draws anew and sets next_tick_at.
  HostingClock::duration next_wait(HostingClock::time_point now);
  // Whether a request may go out at now: false before the time the service asked for.
  bool may_request(HostingClock::time_point now) const { return now >= earliest_request_; }

  // For the status bar: whether hosting is slowed down, by what (the last slow-down answer's
  // status; 0: a page that is not the hall), and when the next tick comes.
  bool slowed_down() const { return slow_answers_ > 0; }
  int slow_down_status() const { return slow_down_status_; }
  HostingClock::time_point next_tick_at() const { return next_tick_at_; }

 private:
  PaceStep slow_down(int status, std::optional<std::chrono::seconds> asked, HostingClock::time_point now);
  HostingClock::duration back_off() const;

  UnitRandom unit_random_;
  HostingClock::duration period_{};
  bool random_intervals_ = false;
  int slow_answers_ = 0;  // slow-down answers in a row, without a good one between
  int slow_down_status_ = 0;
  HostingClock::time_point slow_down_since_{};
  bool lasting_told_ = false;
  HostingClock::time_point earliest_request_ = HostingClock::time_point::min();
  HostingClock::time_point next_tick_at_{};
};

}  // namespace qtf
