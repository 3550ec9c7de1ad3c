#include "tasks/watch/hosting_watch.h"

namespace qtf {

bool SessionWatch::member_check_due(HostingClock::time_point now) {
  if (last_check_ && now - *last_check_ < kMemberCheckInterval) return false;
  last_check_ = now;
  return true;
}

bool SessionWatch::member_checked(bool account_shown) {
  if (account_shown) {
    lost_ = false;
    return false;
  }
  const bool new_loss = !lost_;
  lost_ = true;
  return new_loss;
}

std::optional<HostingNotice> OutageWatch::hall_request_ended(const Text& error_text, HostingClock::time_point now) {
  if (error_text.empty()) {
    const bool was_reported = reported_;
    failing_since_.reset();
    failing_error_.clear();
    reported_ = false;
    if (was_reported) return HostingNotice{.kind = HostingNoticeKind::kServiceBack};
    return std::nullopt;
  }
  if (!failing_since_) failing_since_ = now;
  failing_error_ = error_text;
  if (reported_ || now - *failing_since_ < threshold_) return std::nullopt;
  reported_ = true;
  return HostingNotice{
      .kind = HostingNoticeKind::kServiceUnreachable, .error_text = error_text, .outage = now - *failing_since_};
}

}  // namespace qtf
