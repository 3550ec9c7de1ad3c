// The program's channels to the worker: a desktop notice over D-Bus, then a push through
// apprise to each URL set when the notice goes out. A new channel is one more entry here.
//
//   WidgetTaskWindow tasks(window, settings, record_path, worker_notice_senders(push, settings));
#pragma once

#include "app/notices/apprise_push.h"
#include "app/notices/notice_actions.h"
#include "app/notices/notice_sender.h"
#include "settings/settings.h"

namespace qtf {

// push reports each push's outcomes through its finished(); actions, when given, learns of
// the desktop notices sent with 知道了. All three must outlive the list.
NoticeSenders worker_notice_senders(ApprisePush& push, const Settings& settings, NoticeActions* actions = nullptr);

}  // namespace qtf
