// The opt-in digest: every few hours while hosting runs, one notice and push say that it is
// alive and how it goes (ticks and tasks tried in that time, tasks taken, the last error,
// the state), so that a worker needs no push per attempt to know it. Plain rules over the
// caller's clock.
//
//   HostingDigest digest;
//   digest.set_interval(std::chrono::hours(2), now);
//   digest.start(now);                                                   // 开始托管
//   if (auto notice = digest.tick_ended(now, tried, hall_error, status)) notify(*notice);
#pragma once

#include <optional>

#include "tasks/watch/hosting_clock.h"
#include "tasks/status/hosting_status.h"
#include "tasks/watch/hosting_watch.h"
#include "text/text_types.h"

namespace qtf {

class HostingDigest {
 public:
  // Time between digests, zero for none; while hosting runs, the next one is a whole
  // interval from now.
  void set_interval(HostingClock::duration interval, HostingClock::time_point now);
  // Hosting started or resumed at now: the first digest a whole interval later.
  void start(HostingClock::time_point now);
  // Hosting stopped or paused: no digest until it starts again.
  void stop() { running_ = false; }
  // A tick ended at now, having tried tried tasks, its hall request failing with
  // hall_error (empty: answered). The digest, when one is due, of the time since the last.
  std::optional<HostingNotice> tick_ended(HostingClock::time_point now, int tried, const Text& hall_error,
                                          const HostingStatus& status);

 private:
  void begin_span(HostingClock::time_point now);

  HostingClock::duration interval_{};
  bool running_ = false;
  HostingClock::time_point span_start_{};
  int ticks_ = 0;
  int tried_ = 0;
  Text last_error_;
};

}  // namespace qtf
