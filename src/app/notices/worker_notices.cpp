/*
 * Builds the channel list each notice walks through, desktop first and push second, passing
 * actions on even when null.
 */
#include "app/notices/worker_notices.h"

#include <memory>

#include "app/notices/desktop_notice.h"

namespace qtf {

NoticeSenders worker_notice_senders(ApprisePush& push, const Settings& settings, NoticeActions* actions) {
  NoticeSenders senders;
  senders.add(std::make_unique<DesktopNoticeSender>(actions));
  senders.add(std::make_unique<ApprisePushSender>(push, settings));
  return senders;
}

}  // namespace qtf
