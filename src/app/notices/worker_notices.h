// The program's channels to the worker: a desktop notice over D-Bus, then a push through
// apprise to each URL the settings file holds when the notice goes out. A new channel is
// one more entry here.
//
//   WidgetTaskWindow tasks(window, login, settings_path, record_path,
//                          worker_notice_senders(push, settings_path));
#pragma once

#include <string>

#include "app/notices/apprise_push.h"
#include "app/notices/notice_actions.h"
#include "app/notices/notice_sender.h"

namespace qtf {

// push reports each push's outcomes through its finished(); actions, when given, learns of
// the desktop notices sent with 知道了. Both must outlive the list.
NoticeSenders worker_notice_senders(ApprisePush& push, std::string settings_path, NoticeActions* actions = nullptr);

}  // namespace qtf
