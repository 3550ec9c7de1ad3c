// Grabbing one task: the check request to the task endpoint, the buyer-choice page,
// the choice of the buyer with the fewest tasks this week, and the post-back of the
// form. The status text says how far it got.
//
//   Text status = co_await grab_task(flow, "17");   // "成功抢到任务-----buyer-b" (GBK) when taken
//   BuyerChoice b = choose_buyer(page);    // b.id == "1002", b.label == "buyer-b"
#pragma once

#include <string_view>

#include "tasks/session/async.h"
#include "tasks/hosting/task_workflow.h"
#include "text/text_types.h"

namespace qtf {

// How the status of a taken task begins (成功抢到任务-----): the buyer's label follows
// the dashes. What is before them marks a taken task's row.
inline constexpr std::string_view kTaskTakenStatusPrefix =
    "\xb3\xc9\xb9\xa6\xc7\xc0\xb5\xbd\xc8\xce\xce\xf1-----";
inline constexpr std::string_view kTaskTakenText = kTaskTakenStatusPrefix.substr(0, kTaskTakenStatusPrefix.find('-'));
// The one check answer that lets a grab go on; also the status of a grab that went on and
// did not take the task.
inline constexpr std::string_view kGrabGoesOnAnswer = "nolifang";
// What the check or the buyer page says of a task someone else took first (已被其它接手接走).
inline constexpr std::string_view kLostToOtherText = "\xd2\xd1\xb1\xbb\xc6\xe4\xcb\xfc\xbd\xd3\xca\xd6\xbd\xd3\xd7\xdf";

struct BuyerChoice {
  Text id;     // value of the ridBuyer2 radio; empty when no buyer was chosen
  Text label;  // text shown beside it
};

// The first buyer of the page with the fewest tasks this week, counts of 1000 and
// more never chosen; a buyer without a weekly count counts 0.
BuyerChoice choose_buyer(std::string_view buyer_page);

// The post-back form of the buyer page with buyer_id chosen, the hidden fields
// percent-encoded byte by byte and the buyer id as form_value gives it.
Text post_back_body(std::string_view buyer_page, std::string_view buyer_id);

// Tries to take the task; returns the status text for its row (empty when the
// check request failed). The task id goes into the requests as form_value gives it.
// Once flow.hosting_stopped is set, it sends no further request and returns the check's
// answer; so it does after an answer that asks to slow down (flow.polite), which ends the
// tick.
Async<Text> grab_task(TaskWorkflow& flow, Text task_id);

}  // namespace qtf
