#include "tasks/watch/hosting_clock.h"

namespace qtf {
namespace {

class SystemClocks : public Clocks {
 public:
  HostingClock::time_point now() const override { return HostingClock::now(); }
  std::time_t wall_now() const override { return std::time(nullptr); }
};

}  // namespace

const Clocks& system_clocks() {
  static const SystemClocks clocks;
  return clocks;
}

std::time_t wall_time_at(HostingClock::time_point at, HostingClock::time_point now, std::time_t wall_now) {
  if (at <= now) return wall_now;
  return wall_now + std::chrono::ceil<std::chrono::seconds>(at - now).count();
}

Text wall_clock_text(std::time_t at) {
  std::tm local{};
  localtime_r(&at, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

}  // namespace qtf
