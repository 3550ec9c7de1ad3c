// What hosting tells the worker away from the desk, besides a task taken: each watch,
// the pace and the digest hand one of these to the window, which sends it on.
#pragma once

#include "tasks/watch/hosting_clock.h"
#include "text/text_types.h"

namespace qtf {

enum class HostingNoticeKind {
  kSessionLost,
  kServiceUnreachable,
  kServiceBack,
  kSlowDown,      // the service has asked hosting to slow down for a minute at least
  kSlowDownOver,  // and no longer does
  kOtherPage,     // the hall request brought another page, a verification page say
  kHallBack,      // and brings the hall again
  kStalled,       // no tick has ended for a while: hosting stands still
  kStallOver,     // and a tick ended again
  kDigest,        // the opt-in report every few hours that hosting is alive
  kSessionBack,   // hosting got back the login it had lost
  kAccountLimit,  // the account reached its limit for the day: hosting waits for the next
};

// Something the worker away from the desk must learn of (besides a task taken).
struct HostingNotice {
  HostingNoticeKind kind;
  Text error_text;  // kServiceUnreachable: the last hall request's error text
  HostingClock::duration outage{};  // kServiceUnreachable: how long it has failed
  int status = 0;                   // kSlowDown: the status that asked for it, 429 or 503
  Text page_title;                  // kOtherPage: the title of the page in the hall's place
  Text answer;                      // kAccountLimit: the service's words
  HostingClock::duration span{};    // kStalled: how long no tick has ended; kDigest: the time covered
  int ticks = 0;                    // kDigest: ticks ended in the time covered
  int tasks_tried = 0;              // kDigest: tasks tried in the time covered
  int tasks_taken = 0;              // kDigest: tasks taken since the program started
  Text last_error;                  // kDigest: the last hall request's error in the time covered
  Text state;                       // kDigest: the state as the status bar shows it

  bool operator==(const HostingNotice&) const = default;
};

}  // namespace qtf
