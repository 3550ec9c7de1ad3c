// How a grab ended, decided once where the service's answer is read: the window, the
// journal, the rests and the ringing all read this value, never the row's text again.
// The row text is the one the task's row shows, byte for byte.
//
//   GrabOutcome outcome = co_await grab_task(session, host, "17", early);
//   if (outcome.taken()) stop hosting;     row shows outcome.row_text
//   GrabOutcome refused = check_refusal(msg);   // a check's message that did not let the grab on
#pragma once

#include <string_view>

#include "text/text_types.h"

namespace qtf {

enum class GrabResult {
  kRequestFailed,  // the check gave no message: no answer came, or one without its field
  kRefused,        // the check said no; the row shows its message
  kWithdrawn,      // the check says the task is withdrawn: taken off, revoked, deleted or gone
  kVideoCheck,     // the check asks for video verification
  kLostToOther,    // someone else took it first (the check's or the buyer page's words)
  kAccountLimit,   // the account may take no more today: every task is refused until the day ends
  kNotTaken,       // the check let the grab on and the buyer page or its post-back did not take it
  kTaken,          // the post-back took it, or the service's own message says it was taken
};

struct GrabOutcome {
  GrabResult result = GrabResult::kRequestFailed;
  Text row_text;     // the status its row shows (code page 936)
  Text buyer_label;  // kTaken by the post-back: the buyer chosen; else empty

  bool taken() const { return result == GrabResult::kTaken; }
  // A refusal that cannot change for a while: the task need not be asked again soon.
  bool lasting() const {
    return result == GrabResult::kWithdrawn || result == GrabResult::kVideoCheck ||
           result == GrabResult::kLostToOther;
  }
  bool operator==(const GrabOutcome&) const = default;
};

// The one check answer that lets a grab go on; also the row of a grab that went on and
// did not take the task.
inline constexpr std::string_view kGrabGoesOnAnswer = "nolifang";
// How the row of a task taken by the post-back begins (成功抢到任务-----): the buyer's
// label follows the dashes.
inline constexpr std::string_view kTaskTakenStatusPrefix = "\xb3\xc9\xb9\xa6\xc7\xc0\xb5\xbd\xc8\xce\xce\xf1-----";
// The words that mark a take, in a row or in the service's own message (成功抢到任务).
inline constexpr std::string_view kTaskTakenText = kTaskTakenStatusPrefix.substr(0, kTaskTakenStatusPrefix.find('-'));

// What a check's message (msg, as read from its answer) means when it is not
// kGrabGoesOnAnswer. Read in this order: no message; video verification (the row then says
// 该任务需要视频认证); the service saying the task was taken; an answer about the login,
// which says nothing about the task whatever else it says; the account's limit for the day
// (接单数已达上限, 今日已达上限 and the like: account_limit_answer); the task gone to someone
// else; the task withdrawn; any other refusal.
GrabOutcome check_refusal(const Text& msg);
// Whether a check's message says the account has reached its limit for the day.
bool account_limit_answer(std::string_view msg);
// The grab went on and the buyer page says the task went to someone else.
GrabOutcome lost_on_buyer_page();
// The grab went on and did not take the task.
GrabOutcome not_taken();
// The post-back took the task for the buyer of that label.
GrabOutcome taken_for(const Text& buyer_label);

}  // namespace qtf
