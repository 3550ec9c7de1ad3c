#include "tasks/watch/wake_watch.h"

#include <time.h>

namespace qtf {
namespace {

HostingClock::duration clock_now(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  return std::chrono::duration_cast<HostingClock::duration>(std::chrono::seconds(now.tv_sec) +
                                                            std::chrono::nanoseconds(now.tv_nsec));
}

}  // namespace

HostingClock::duration sleep_clock_gap() {
  // Back to back: what passes between the two readings is far below kShortestSleep.
  const HostingClock::duration monotonic = clock_now(CLOCK_MONOTONIC);
  return clock_now(CLOCK_BOOTTIME) - monotonic;
}

std::optional<HostingClock::duration> WakeWatch::sample(HostingClock::duration gap) {
  const HostingClock::duration slept = woke(gap);
  if (slept < kShortestSleep) return std::nullopt;
  return slept;
}

HostingClock::duration WakeWatch::woke(HostingClock::duration gap) {
  const HostingClock::duration slept = gap - gap_;
  gap_ = gap;
  return slept;
}

}  // namespace qtf
