#include "tasks/watch/stall_watch.h"

#include <algorithm>

namespace qtf {

void StallWatch::start(HostingClock::time_point now, HostingClock::duration wait) {
  last_end_ = now;
  wait_ = wait;
  stalled_ = false;
}

void StallWatch::stop() {
  last_end_.reset();
  stalled_ = false;
}

std::optional<HostingNotice> StallWatch::tick_ended(HostingClock::time_point now, HostingClock::duration wait) {
  if (!last_end_) return std::nullopt;
  const bool was_stalled = stalled_;
  start(now, wait);
  if (!was_stalled) return std::nullopt;
  return HostingNotice{.kind = HostingNoticeKind::kStallOver};
}

std::optional<HostingNotice> StallWatch::check(HostingClock::time_point now) {
  if (!last_end_ || stalled_) return std::nullopt;
  const HostingClock::duration still = now - *last_end_;
  if (still < std::max(kStallWaits * wait_, kShortestStall)) return std::nullopt;
  stalled_ = true;
  return HostingNotice{.kind = HostingNoticeKind::kStalled, .span = still};
}

}  // namespace qtf
