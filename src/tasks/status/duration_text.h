// A length of time as the worker reads it, in notices and the status bar: "5 分钟" from a
// minute on, "30 秒" below. Code page 936.
//
//   duration_text(std::chrono::seconds(330)) == "5 分钟"
#pragma once

#include "tasks/watch/hosting_clock.h"
#include "text/text_types.h"

namespace qtf {

Text duration_text(HostingClock::duration duration);

}  // namespace qtf
