#include "app/window/take_ringing.h"

#include <optional>

namespace qtf {

TakeRinging::TakeRinging(QPushButton& button, Tell tell, const Clocks& clocks, QObject* parent)
    : QObject(parent), button_(button), tell_(std::move(tell)), clocks_(clocks) {
  connect(&timer_, &QTimer::timeout, this, &TakeRinging::ring);
  connect(&button_, &QPushButton::clicked, this, &TakeRinging::acknowledge);
}

bool TakeRinging::taken(const TakenTask& task) {
  const bool rings = reminder_.taken(task, clocks_.now());
  arm();
  return rings;
}

void TakeRinging::acknowledge() {
  reminder_.acknowledge();
  arm();
}

void TakeRinging::arm() {
  const std::optional<HostingClock::time_point> next = reminder_.next_at();
  if (button_.isHidden() == next.has_value()) emit ringing_changed(next.has_value());
  button_.setVisible(next.has_value());
  if (!next) {
    timer_.stop();
    return;
  }
  timer_.arm_in(*next - clocks_.now());
}

void TakeRinging::ring() {
  if (std::optional<NoticeText> repeat = reminder_.due(clocks_.now())) tell_(*repeat);
  arm();
}

}  // namespace qtf
