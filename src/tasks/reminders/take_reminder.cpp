#include "tasks/reminders/take_reminder.h"

#include <string_view>

#include "text/text_numbers.h"

namespace qtf {
namespace {

constexpr std::string_view kRepeatPrefix = "\xB5\xDA ";  // 第
constexpr std::string_view kRepeatSuffix =  //  次提醒，点“知道了”停止提醒
    " \xB4\xCE\xCC\xE1\xD0\xD1\xA3\xAC\xB5\xE3\xA1\xB0\xD6\xAA\xB5\xC0\xC1\xCB\xA1\xB1\xCD\xA3\xD6\xB9\xCC\xE1\xD0\xD1";

}  // namespace

bool TakeReminder::taken(const TakenTask& task, HostingClock::time_point now) {
  task_ = task;
  ringing_interval_ = interval_;
  next_at_ = now + interval_;
  repeats_left_ = interval_ > HostingClock::duration::zero() ? kMostTakeRepeats : 0;
  return ringing();
}

std::optional<HostingClock::time_point> TakeReminder::next_at() const {
  if (repeats_left_ == 0) return std::nullopt;
  return next_at_;
}

std::optional<NoticeText> TakeReminder::due(HostingClock::time_point now) {
  const std::optional<HostingClock::time_point> next = next_at();
  if (!next || now < *next) return std::nullopt;
  const int repeat = kMostTakeRepeats - repeats_left_ + 1;
  --repeats_left_;
  // From this one: after a sleep, the repeats missed come as one.
  next_at_ = now + ringing_interval_;
  return repeated_take_notice(task_, repeat);
}

bool TakeReminder::acknowledge() {
  const bool was_ringing = ringing();
  repeats_left_ = 0;
  return was_ringing;
}

NoticeText repeated_take_notice(const TakenTask& task, int repeat) {
  NoticeText notice = notice_text(task);
  notice.lines.push_back(Text(kRepeatPrefix) + number_to_text(static_cast<double>(repeat)) + Text(kRepeatSuffix));
  notice.acknowledgeable = true;
  notice.repeat = true;
  return notice;
}

}  // namespace qtf
