/*
 * Drives a RequestLoop with poll. The request loop says through watch_socket and set_timer what it
 * waits for; run_until polls for just that and hands the news back through socket_ready and
 * timer_fired, which may in turn change the watches and the timer.
 */
#include "testing/poll_request_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

namespace qtf {

namespace {

// What poll reported, as the events the socket is watched for; an error or a hang-up
// is news to whichever way it is watched.
int ready_events(short revents, int watch) {
  if (revents & (POLLERR | POLLHUP | POLLNVAL)) return watch;
  int events = EventPort::kWatchNone;
  if (revents & POLLIN) events |= EventPort::kWatchRead;
  if (revents & POLLOUT) events |= EventPort::kWatchWrite;
  // Masked, so a socket watched only for reading never reports that it can be written.
  return events & watch;
}

}  // namespace

void PollRequestLoop::watch_socket(curl_socket_t socket, int watch) {
  if (watch == kWatchNone) {
    watched_.erase(socket);
  } else {
    watched_[socket] = watch;
  }
}

void PollRequestLoop::set_timer(long milliseconds) {
  // A negative time cancels the timer; 0 makes it due on the next pass. A new time replaces the
  // old one.
  if (milliseconds < 0) {
    timer_due_.reset();
  } else {
    timer_due_ = Clock::now() + std::chrono::milliseconds(milliseconds);
  }
}

bool PollRequestLoop::run_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const Clock::time_point start = Clock::now();
  // The room left on the clock is measured first, because adding a limit such as
  // milliseconds::max() to start would overflow.
  const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - start);
  const Clock::time_point end = limit >= room ? Clock::time_point::max() : start + limit;
  std::vector<pollfd> polled;
  while (!done()) {
    const Clock::time_point now = Clock::now();
    if (now >= end || (watched_.empty() && !timer_due_)) return false;
    const Clock::time_point wake = timer_due_ ? std::min(*timer_due_, end) : end;
    // Rounded up: 0.4 ms cut to 0 would make poll return at once, over and over, until the time
    // came. An overdue timer gives 0.
    const long long wait = std::max<long long>(std::chrono::ceil<std::chrono::milliseconds>(wake - now).count(), 0);
    polled.clear();
    // poll gets a copy of the watches, so callbacks can change watched_ while the results are
    // walked through.
    for (const auto& [socket, watch] : watched_) {
      const short events = static_cast<short>(((watch & kWatchRead) ? POLLIN : 0) | ((watch & kWatchWrite) ? POLLOUT : 0));
      polled.push_back({socket, events, 0});
    }
    // A wait beyond INT_MAX is cut short and the loop simply goes round again. After EINTR the
    // revents are still 0, so no socket is acted on.
    if (poll(polled.data(), polled.size(), static_cast<int>(std::min<long long>(wait, INT_MAX))) < 0 && errno != EINTR) {
      return false;
    }
    for (const pollfd& entry : polled) {
      // A socket the loop forgot while acting on an earlier one is left alone.
      const auto watched = watched_.find(entry.fd);
      if (entry.revents == 0 || watched == watched_.end()) continue;
      if (const int events = ready_events(entry.revents, watched->second)) requests_.socket_ready(entry.fd, events);
    }
    if (timer_due_ && Clock::now() >= *timer_due_) {
      // Cleared before the call, since timer_fired may set a new time that clearing afterwards
      // would lose.
      timer_due_.reset();
      requests_.timer_fired();
    }
  }
  return true;
}

}  // namespace qtf
