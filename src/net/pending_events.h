// The hook through which a request lets pending window events run while it waits.
// The window layer installs it; by default it does nothing.
#pragma once

#include <functional>

namespace qtf {

void set_pending_events_handler(std::function<void()> handler);
void process_pending_events();

}  // namespace qtf
