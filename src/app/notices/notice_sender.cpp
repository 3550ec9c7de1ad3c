/*
 * Owns the channels and hands each notice to them one after another, in the order add() took them.
 */
#include "app/notices/notice_sender.h"

namespace qtf {

NoticeSenders& NoticeSenders::add(std::unique_ptr<NoticeSender> sender) {
  senders_.push_back(std::move(sender));
  return *this;
}

void NoticeSenders::send(const NoticeText& notice, NoticeUrgency urgency) const {
  for (const std::unique_ptr<NoticeSender>& sender : senders_) sender->send(notice, urgency);
}

}  // namespace qtf
