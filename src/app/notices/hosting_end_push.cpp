/*
 * On aboutToQuit, asks the hosting callback and, if it says yes, hands off one push with the
 * latest reason to the URLs set at that moment.
 */
#include "app/notices/hosting_end_push.h"

#include <QCoreApplication>
#include <utility>

namespace qtf {

HostingEndPush::HostingEndPush(const ApprisePush& push, const Settings& settings, std::function<bool()> hosting,
                               QObject* parent)
    : QObject(parent), push_(push), settings_(settings), hosting_(std::move(hosting)) {
  connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &HostingEndPush::program_quits);
}

void HostingEndPush::program_quits() const {
  if (hosting_()) push_.hand_off(notice_text(why_), settings_.push_urls());
}

}  // namespace qtf
