#include "tasks/reminders/hosting_digest.h"

namespace qtf {

void HostingDigest::set_interval(HostingClock::duration interval, HostingClock::time_point now) {
  interval_ = interval;
  if (running_) begin_span(now);
}

void HostingDigest::start(HostingClock::time_point now) {
  running_ = true;
  begin_span(now);
}

void HostingDigest::begin_span(HostingClock::time_point now) {
  span_start_ = now;
  ticks_ = 0;
  tried_ = 0;
  last_error_.clear();
}

std::optional<HostingNotice> HostingDigest::tick_ended(HostingClock::time_point now, int tried,
                                                       const Text& hall_error, const HostingStatus& status) {
  if (!running_ || interval_ <= HostingClock::duration::zero()) return std::nullopt;
  ++ticks_;
  tried_ += tried;
  if (!hall_error.empty()) last_error_ = hall_error;
  if (now - span_start_ < interval_) return std::nullopt;
  HostingNotice digest{.kind = HostingNoticeKind::kDigest,
                       .span = now - span_start_,
                       .ticks = ticks_,
                       .tasks_tried = tried_,
                       .tasks_taken = status.tasks_taken,
                       .last_error = last_error_,
                       .state = hosting_state_word(status).word};
  begin_span(now);
  return digest;
}

}  // namespace qtf
