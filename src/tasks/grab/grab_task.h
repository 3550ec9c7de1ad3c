// Grabbing one task: the check request to the task endpoint, the buyer-choice page,
// the choice of the buyer with the fewest tasks this week, and the post-back of the
// form. The status text says how far it got.
//
//   Text status = co_await grab_task(flow, "17");   // "成功抢到任务-----buyer-b" (GBK) when taken
//   BuyerChoice b = choose_buyer(page);    // b.id == "1002", b.label == "buyer-b"
#pragma once

#include <string_view>

#include "tasks/grab/grab_outcome.h"
#include "tasks/session/async.h"
#include "tasks/session/service_session.h"
#include "text/text_types.h"

namespace qtf {

// What a grab needs from the hosting around it.
class GrabHost {
 public:
  virtual ~GrabHost() = default;
  // A request of the grab was answered: false when the service asked to slow down, and
  // the grab sends nothing further.
  virtual bool answered(const Answer& answer) = 0;
  // Hosting stopped meanwhile: the grab sends nothing further.
  virtual bool hosting_stopped() const = 0;
  // The buyer page as read, for the clipboard.
  virtual void buyer_page_read(const Text& page) = 0;
};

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

// Tries to take the task on the session. The task id goes into the requests as form_value
// gives it. With early_buyer_page the buyer page is asked beside the check (抢先请求).
// Once the host says hosting stopped, or an answer asked to slow down, no further request
// goes out and what was read so far stands.
Async<GrabOutcome> grab_task(ServiceSession& session, GrabHost& host, Text task_id, bool early_buyer_page);

}  // namespace qtf
