// The channels that tell the worker what needs them (a task taken, the session lost, the
// service unreachable and back), as a list: each channel is one entry, and a notice
// handed to the list goes to every entry in turn. No channel waits for its sending.
//
//   NoticeSenders notices;
//   notices.add(std::make_unique<DesktopNoticeSender>());
//   notices.send(notice_text(task), NoticeUrgency::kNormal);
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tasks/reminders/notice_text.h"

namespace qtf {

// The freedesktop urgency levels; channels without levels send every notice alike.
enum class NoticeUrgency : std::uint8_t { kLow = 0, kNormal = 1, kCritical = 2 };

// One channel.
class NoticeSender {
 public:
  virtual ~NoticeSender() = default;
  // Starts sending and returns; a channel that is not there loses the notice quietly.
  virtual void send(const NoticeText& notice, NoticeUrgency urgency) = 0;
};

class NoticeSenders {
 public:
  NoticeSenders& add(std::unique_ptr<NoticeSender> sender);
  // To every channel, in the order they were added.
  void send(const NoticeText& notice, NoticeUrgency urgency) const;

 private:
  std::vector<std::unique_ptr<NoticeSender>> senders_;
};

}  // namespace qtf
