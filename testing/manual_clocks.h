// Clocks a test moves by hand, steady and wall time together (the wall clock counts whole
// seconds since wall_start), or the wall clock alone for a sleep of the system. Moving
// them is safe from another thread, so a simulator's answer can take time on them.
//
//   ManualClocks clocks(1700000000);
//   clocks.pass(std::chrono::milliseconds(800));    // e.g. while the service answers
//   clocks.pass_to(window.timer_at.value());         // the timer fires
#pragma once

#include <atomic>
#include <chrono>
#include <ctime>

#include "tasks/watch/hosting_clock.h"

namespace qtf {

class ManualClocks : public Clocks {
 public:
  explicit ManualClocks(std::time_t wall_start) : wall_start_(wall_start) {}
  ManualClocks& operator=(const ManualClocks& other) {
    wall_start_ = other.wall_start_;
    since_start_ = other.since_start_.load();
    slept_ = other.slept_.load();
    return *this;
  }

  HostingClock::time_point now() const override { return kStart + HostingClock::duration(since_start_.load()); }
  std::time_t wall_now() const override {
    return wall_start_ + slept_ + std::chrono::duration_cast<std::chrono::seconds>(now() - kStart).count();
  }
  // The same as now(), for reading in a test.
  HostingClock::time_point peek() const { return now(); }

  void pass(HostingClock::duration time) { since_start_ += time.count(); }
  // On to at, when that is later.
  void pass_to(HostingClock::time_point at) {
    const HostingClock::duration::rep target = (at - kStart).count();
    HostingClock::duration::rep current = since_start_.load();
    while (target > current && !since_start_.compare_exchange_weak(current, target)) {
    }
  }
  // The system slept: the wall clock moves on, the steady clock stood still.
  void sleep(std::chrono::seconds time) { slept_ += time.count(); }

 private:
  static constexpr HostingClock::time_point kStart = HostingClock::time_point() + std::chrono::hours(1);

  std::time_t wall_start_;
  std::atomic<HostingClock::duration::rep> since_start_{0};
  std::atomic<std::time_t> slept_{0};
};

}  // namespace qtf
