#include "app/window/take_ringing.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "tasks/hosting/task_window.h"

namespace qtf {

TakeRinging::TakeRinging(QPushButton& button, Tell tell, QObject* parent)
    : QObject(parent), button_(button), tell_(std::move(tell)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &TakeRinging::ring);
  connect(&button_, &QPushButton::clicked, this, &TakeRinging::acknowledge);
}

bool TakeRinging::taken(const TakenTask& task) {
  const bool rings = reminder_.taken(task, HostingClock::now());
  arm();
  return rings;
}

void TakeRinging::acknowledge() {
  reminder_.acknowledge();
  arm();
}

void TakeRinging::arm() {
  const std::optional<HostingClock::time_point> next = reminder_.next_at();
  button_.setVisible(next.has_value());
  if (!next) {
    timer_.stop();
    return;
  }
  const long long wait = std::chrono::ceil<std::chrono::milliseconds>(*next - HostingClock::now()).count();
  timer_.start(static_cast<int>(std::clamp<long long>(wait, 0, kLongestTimerPeriod)));
}

void TakeRinging::ring() {
  if (std::optional<NoticeText> repeat = reminder_.due(HostingClock::now())) tell_(*repeat);
  arm();
}

}  // namespace qtf
