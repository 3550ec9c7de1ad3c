#include "tasks/pace/polite_host.h"

#include <chrono>
#include <string_view>
#include <utility>

#include "tasks/hall/hall_page.h"

namespace qtf {
namespace {

constexpr std::string_view kRestUntilPrefix = "\xA3\xA8\xC0\xE4\xC8\xB4\xD6\xC1 ";  // （冷却至
constexpr std::string_view kRestUntilSuffix = "\xA3\xA9";                          // ）

// The wall-clock second at which a time of the hosting clock falls, rounded up: a time
// shown is never one at which the wait is not yet over.
std::time_t wall_time_at(HostingClock::time_point at, HostingClock::time_point now, std::time_t wall_now) {
  if (at <= now) return wall_now;
  return wall_now + std::chrono::ceil<std::chrono::seconds>(at - now).count();
}

// Only a page sent as a success can be the hall or another page in its place; other
// statuses are the pace's and the outage watch's.
bool page_answer(const Answer& answer) {
  return !answer.service_failed() && answer.status_code >= 200 && answer.status_code < 300;
}

}  // namespace

void PoliteHost::start(HostingClock::duration period) {
  period_ = period;
  pace.start(period, random_intervals_);
  rest.clear();
}

void PoliteHost::set_random_intervals(bool on) {
  random_intervals_ = on;
  pace.start(period_, on);
}

bool PoliteHost::take(const PaceStep& step) {
  if (step.slow_down) tick_slowed_ = true;
  if (step.notice && step.notice->kind == SlowDownNoticeKind::kLasting) {
    // A page in the hall's place was told at once, by its title.
    if (step.notice->status != 0) {
      notices_.push_back({.kind = HostingNoticeKind::kSlowDown, .status = step.notice->status});
      slow_down_told_ = true;
    }
  } else if (step.notice && slow_down_told_) {
    notices_.push_back({.kind = HostingNoticeKind::kSlowDownOver});
    slow_down_told_ = false;
  }
  return !step.slow_down;
}

bool PoliteHost::answered(const Answer& answer, HostingClock::time_point now, std::time_t wall_now) {
  return take(pace.answered(answer.status_code, answer.retry_after, now, wall_now));
}

bool PoliteHost::hall_answered(const Answer& answer, std::size_t rows, HostingClock::time_point now,
                               std::time_t wall_now) {
  if (page_answer(answer)) {
    HallPage page = read_hall_page(answer.page, rows, hall_title);
    if (page.kind == HallPageKind::kOtherPage) {
      if (!other_page_told_) {
        notices_.push_back({.kind = HostingNoticeKind::kOtherPage, .page_title = page.title});
        other_page_told_ = true;
      }
      other_page_title_ = std::move(page.title);
      return take(pace.answered_with_other_page(now));
    }
    if (page.kind == HallPageKind::kHallWithRows && !page.title.empty() && page.title != hall_title) {
      hall_title = std::move(page.title);
      if (hall_title_learnt) hall_title_learnt(hall_title);
    }
    if (other_page_told_) {
      notices_.push_back({.kind = HostingNoticeKind::kHallBack});
      other_page_told_ = false;
    }
    other_page_title_.clear();
  }
  return answered(answer, now, wall_now);
}

std::optional<Text> PoliteHost::resting_status(const Text& task_id, HostingClock::time_point now,
                                               std::time_t wall_now) const {
  const std::optional<TaskResting> resting = rest.resting(task_id, now);
  if (!resting) return std::nullopt;
  return resting->refusal + rest_end_text(resting->until, now, wall_now);
}

Text PoliteHost::grab_ended(const Text& task_id, Text status, HostingClock::time_point now, std::time_t wall_now) {
  if (!rest.grab_ended(task_id, status, now)) return status;
  return std::move(status) + rest_end_text(rest.resting(task_id, now)->until, now, wall_now);
}

Text PoliteHost::rest_end_text(HostingClock::time_point until, HostingClock::time_point now, std::time_t wall_now) {
  return Text(kRestUntilPrefix) + wall_clock_text(wall_time_at(until, now, wall_now)) + Text(kRestUntilSuffix);
}

void PoliteHost::show(HostingStatus& status, HostingClock::time_point now, std::time_t wall_now) const {
  status.slowed_down = pace.slowed_down();
  status.slow_down_status = status.slowed_down ? pace.slow_down_status() : 0;
  status.other_page_title = status.slowed_down && status.slow_down_status == 0 ? other_page_title_ : Text();
  status.next_try_at = status.slowed_down ? wall_time_at(pace.next_tick_at(), now, wall_now) : 0;
}

std::vector<HostingNotice> PoliteHost::take_notices() { return std::exchange(notices_, {}); }

}  // namespace qtf
