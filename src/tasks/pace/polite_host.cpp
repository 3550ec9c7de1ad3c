/*
 * Turns each answer into a go-on or stop for the tick and gathers notices on the way. Hall answers
 * are first read as pages: one in the hall's place goes to the pace as such, while the rest join
 * the other answers in answered. Both ways end in take, which keeps the tick's slowed flag and
 * pairs a slow-down notice with its end. Separately, grab outcomes go to rest_, and the end of a
 * rest is added to the row text.
 */
#include "tasks/pace/polite_host.h"

#include <chrono>
#include <string_view>
#include <utility>

#include "tasks/hall/hall_page.h"
#include "tasks/watch/hosting_clock.h"

namespace qtf {
namespace {

constexpr std::string_view kRestUntilPrefix = "\xA3\xA8\xC0\xE4\xC8\xB4\xD6\xC1 ";  // （冷却至
constexpr std::string_view kRestUntilSuffix = "\xA3\xA9";                          // ）

// Only a page sent as a success can be the hall or another page in its place; other
// statuses are the pace's and the outage watch's.
bool page_answer(const Answer& answer) {
  return !answer.service_failed() && answer.status_code >= 200 && answer.status_code < 300;
}

// Text of a rest's end, "（冷却至 12:30:00）".
Text rest_end_text(HostingClock::time_point until, HostingClock::time_point now, std::time_t wall_now) {
  return Text(kRestUntilPrefix) + wall_clock_text(wall_time_at(until, now, wall_now)) + Text(kRestUntilSuffix);
}

}  // namespace

void PoliteHost::set_hall_title(Text title, std::function<void(const Text&)> learnt) {
  hall_title_ = std::move(title);
  hall_title_learnt_ = std::move(learnt);
}

bool PoliteHost::take(const PaceStep& step) {
  // Only set here: a later good answer in the same tick does not clear it, begin_tick does.
  if (step.slow_down) tick_slowed_ = true;
  if (step.notice && step.notice->kind == SlowDownNoticeKind::kLasting) {
    // A page in the hall's place was told at once, by its title.
    if (step.notice->status != 0) {
      notices_.push_back({.kind = HostingNoticeKind::kSlowDown, .status = step.notice->status});
      slow_down_told_ = true;
    }
  } else if (step.notice && slow_down_told_) {
    // The end is told only if the slow-down was, so one that came with status 0 alone gets no
    // kSlowDownOver.
    notices_.push_back({.kind = HostingNoticeKind::kSlowDownOver});
    slow_down_told_ = false;
  }
  return !step.slow_down;
}

bool PoliteHost::answered(const Answer& answer, HostingClock::time_point now, std::time_t wall_now) {
  return take(pace_.answered(answer.status_code, answer.retry_after, now, wall_now));
}

bool PoliteHost::hall_answered(const Answer& answer, std::size_t rows, HostingClock::time_point now,
                               std::time_t wall_now) {
  if (page_answer(answer)) {
    HallPage page = read_hall_page(answer.page, rows, hall_title_);
    if (page.kind == HallPageKind::kOtherPage) {
      if (!other_page_told_) {
        // The title is copied here because the move below still needs it.
        notices_.push_back({.kind = HostingNoticeKind::kOtherPage, .page_title = page.title});
        other_page_told_ = true;
      }
      other_page_title_ = std::move(page.title);
      return take(pace_.answered_with_other_page(now));
    }
    // Only a page with rows teaches a title, so a hall without rows does not replace the known
    // one; the callback runs only on a change.
    if (page.kind == HallPageKind::kHallWithRows && !page.title.empty() && page.title != hall_title_) {
      hall_title_ = std::move(page.title);
      if (hall_title_learnt_) hall_title_learnt_(hall_title_);
    }
    // An answer that failed or was not 2xx skips this whole block, so it is not mistaken for the
    // hall's return.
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
  const std::optional<TaskResting> resting = rest_.resting(task_id, now);
  if (!resting) return std::nullopt;
  return resting->refusal + rest_end_text(resting->until, now, wall_now);
}

Text PoliteHost::grab_ended(const Text& task_id, const GrabOutcome& outcome, HostingClock::time_point now,
                           std::time_t wall_now) {
  if (!rest_.grab_ended(task_id, outcome, now)) return outcome.row_text;
  // True means a rest was earned, so resting is asked at the same now and relied on to hold a
  // value.
  return outcome.row_text + rest_end_text(rest_.resting(task_id, now)->until, now, wall_now);
}

std::vector<HostingNotice> PoliteHost::take_notices() { return std::exchange(notices_, {}); }

}  // namespace qtf
