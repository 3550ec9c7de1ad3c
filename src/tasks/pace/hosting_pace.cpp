#include "tasks/pace/hosting_pace.h"

#include <algorithm>
#include <utility>

#include "tasks/pace/retry_after.h"

namespace qtf {
namespace {

constexpr int kTooManyRequests = 429;
constexpr int kServiceUnavailable = 503;

// Below 500, 429 aside: the service answered as it does when all is well.
bool good_status(int status) { return status >= 100 && status < 500; }

}  // namespace

PaceStep HostingPace::answered(int status, std::string_view retry_after_value, HostingClock::time_point now,
                               std::time_t wall_now) {
  if (status == kTooManyRequests || status == kServiceUnavailable) {
    return slow_down(status, retry_after(retry_after_value, wall_now), now);
  }
  if (!good_status(status) || slow_answers_ == 0) return {};
  PaceStep step;
  if (lasting_told_) step.notice = SlowDownNotice{SlowDownNoticeKind::kOver, slow_down_status_};
  slow_answers_ = 0;
  slow_down_status_ = 0;
  lasting_told_ = false;
  return step;
}

PaceStep HostingPace::answered_with_other_page(HostingClock::time_point now) {
  return slow_down(0, std::nullopt, now);
}

PaceStep HostingPace::slow_down(int status, std::optional<std::chrono::seconds> asked,
                                HostingClock::time_point now) {
  if (slow_answers_++ == 0) slow_down_since_ = now;
  slow_down_status_ = status;
  const HostingClock::duration wait = asked ? HostingClock::duration(*asked) : back_off();
  schedule_.hold_until(now + wait);
  PaceStep step{.slow_down = true};
  // Sure to last a minute: no request goes out before the schedule's hold ends.
  if (!lasting_told_ && schedule_.held_until() - slow_down_since_ >= kToldSlowDown) {
    lasting_told_ = true;
    step.notice = SlowDownNotice{SlowDownNoticeKind::kLasting, status};
  }
  return step;
}

HostingClock::duration HostingPace::back_off() const {
  const HostingClock::duration period = schedule_.period();
  const HostingClock::duration base = period >= std::chrono::milliseconds(1) ? period : std::chrono::seconds(1);
  const HostingClock::duration longest = std::max(kLongestBackOff, base);
  HostingClock::duration wait = base;
  for (int i = 0; i < slow_answers_ && wait < longest; ++i) wait *= 2;
  return std::min(wait, longest);
}

}  // namespace qtf
