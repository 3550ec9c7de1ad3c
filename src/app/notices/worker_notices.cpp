/*
 * Puts together the list of channels; the order of the add() calls is the order in which a notice
 * reaches them.
 */
#include "app/notices/worker_notices.h"

#include <memory>

#include "app/notices/desktop_notice.h"

namespace qtf {

NoticeSenders worker_notice_senders(ApprisePush& push, std::string settings_path, NoticeActions* actions) {
  NoticeSenders senders;
  senders.add(std::make_unique<DesktopNoticeSender>(actions));
  senders.add(std::make_unique<ApprisePushSender>(push, std::move(settings_path)));
  return senders;
}

}  // namespace qtf
