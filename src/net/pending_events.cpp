#include "net/pending_events.h"

#include <utility>

namespace qtf {

namespace {

std::function<void()>& pending_events_handler() {
  static std::function<void()> handler;
  return handler;
}

}  // namespace

void set_pending_events_handler(std::function<void()> handler) { pending_events_handler() = std::move(handler); }

void process_pending_events() {
  // A copy, so a handler that installs another one does not destroy itself while running.
  const std::function<void()> handler = pending_events_handler();
  if (handler) handler();
}

}  // namespace qtf
