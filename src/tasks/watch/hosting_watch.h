// Hosting left alone: whether the session still holds and whether the service still
// answers. Plain rules over the times the caller gives, so that the clock is the caller's
// (tests give their own).
//
//   SessionWatch session;
//   if (hall_rows == 0 && session.member_check_due(now)) {
//     if (session.member_checked(!account_name.empty())) notify(kSessionLost);
//   }
//   OutageWatch outage(std::chrono::minutes(5));
//   if (auto notice = outage.hall_request_ended(error_text, now)) notify(*notice);
#pragma once

#include <chrono>
#include <optional>

#include "tasks/watch/hosting_clock.h"
#include "tasks/watch/hosting_notice.h"
#include "text/text_types.h"

namespace qtf {

// While the hall stays empty, the member page is asked at most this often.
inline constexpr HostingClock::duration kMemberCheckInterval = std::chrono::minutes(1);
// Hall requests failing this long in a row make the service count as unreachable.
inline constexpr HostingClock::duration kDefaultOutageThreshold = std::chrono::minutes(5);

// Whether the session still holds. An empty hall alone says nothing: the member page
// decides, and it is asked at most once per kMemberCheckInterval.
class SessionWatch {
 public:
  // The hall showed rows, or the worker logged in again: the session holds.
  void session_alive() { lost_ = false; }
  // The hall answered with no rows: whether to ask the member page now.
  bool member_check_due(HostingClock::time_point now);
  // The member page answered; account_shown is false when it showed no account name.
  // True when the loss is new, so that a notice goes out once per loss.
  bool member_checked(bool account_shown);
  bool lost() const { return lost_; }

 private:
  bool lost_ = false;
  std::optional<HostingClock::time_point> last_check_;
};

// Whether the service answers the hall at all. One notice when it has failed for the
// whole threshold, and one when it answers again after that.
class OutageWatch {
 public:
  OutageWatch() : OutageWatch(kDefaultOutageThreshold) {}
  explicit OutageWatch(HostingClock::duration threshold) : threshold_(threshold) {}

  // A hall request ended: error_text is its failure, empty when the service answered.
  std::optional<HostingNotice> hall_request_ended(const Text& error_text, HostingClock::time_point now);
  // The error of the last hall request while they keep failing; empty once one answers.
  const Text& failing_error() const { return failing_error_; }

 private:
  HostingClock::duration threshold_;
  std::optional<HostingClock::time_point> failing_since_;
  Text failing_error_;
  bool reported_ = false;
};

}  // namespace qtf
