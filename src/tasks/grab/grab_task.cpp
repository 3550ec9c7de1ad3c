#include "tasks/grab/grab_task.h"

#include <optional>

#include "tasks/grab/form_value.h"
#include "text/text_numbers.h"
#include "text/text_search.h"
#include "text/url_codec.h"

namespace qtf {
namespace {

// Code page 936 texts of the service and of the statuses.
constexpr const char* kWeeklyCountMarker = "\xb1\xbe\xd6\xdc\xd2\xd1\xbd\xd3\xa3\xba";  // 本周已接：
// What the buyer page says of a task someone else took.
constexpr std::string_view kTakenByOther =  // 当前任务已被其它接手接走
    "\xb5\xb1\xc7\xb0\xc8\xce\xce\xf1\xd2\xd1\xb1\xbb\xc6\xe4\xcb\xfc\xbd\xd3\xca\xd6\xbd\xd3\xd7\xdf";
constexpr const char* kGrabbedAnswer =
    "\xb3\xc9\xb9\xa6\xc7\xc0\xb5\xbd\xb4\xcb\xc8\xce\xce\xf1";  // 成功抢到此任务

// Where the buyer page's form keeps its view state: the hidden fields of the post-back.
constexpr const char* kViewStateMarker = "__VIEWSTATE\" value=\"";
constexpr const char* kViewStateGeneratorMarker = "__VIEWSTATEGENERATOR\" value=\"";

bool holds_form(std::string_view buyer_page) {
  return find(buyer_page, kViewStateMarker) != -1 && find(buyer_page, kViewStateGeneratorMarker) != -1;
}

constexpr const char* kMayGrab = kGrabGoesOnAnswer.data();  // a literal: ends in NUL

constexpr int kWeeklyCountLimit = 1000;

}  // namespace

BuyerChoice choose_buyer(std::string_view buyer_page) {
  BuyerChoice chosen;
  int lowest_count = kWeeklyCountLimit;
  for (const Text& piece : split(buyer_page, "name=")) {
    Text id = text_between(piece, "ridBuyer2\" value=\"", "\">");
    if (id.empty()) continue;
    const int count = to_integer(text_between(piece, kWeeklyCountMarker, ","));
    if (count < lowest_count) {
      lowest_count = count;
      chosen = {std::move(id), text_between(piece, "<label>", "  <")};
    }
  }
  return chosen;
}

Text post_back_body(std::string_view buyer_page, std::string_view buyer_id) {
  const auto hidden_field = [&](std::string_view marker) {
    return url_encode(text_between(buyer_page, marker, "\" />"), /*keep_safe=*/false, /*utf8=*/true);
  };
  return "__VIEWSTATE=" + hidden_field(kViewStateMarker) +
         "&__VIEWSTATEGENERATOR=" + hidden_field(kViewStateGeneratorMarker) +
         "&ridBuyer2=" + form_value(buyer_id) + "&dosubmit=+%E6%8F%90++%E4%BA%A4+&hidBuyer=1";
}

Async<GrabOutcome> grab_task(ServiceSession& session, GrabHost& host, Text task_id, bool early_buyer_page) {
  const Text item_id = form_value(task_id);
  const Text buyer_path = "/member/view/choiceBuyer.aspx?flag=0&itemId=" + item_id;
  // Asked beside the check, the buyer page is in when the check says the task may be had.
  std::optional<Prefetch> early;
  if (early_buyer_page) early.emplace(session.prefetch(buyer_path));

  const Answer check = co_await session.post("/Ajax/Task.ashx", "action=checkRobTask&itemId=" + item_id);
  const bool paced = host.answered(check);
  const Text msg = text_between(url_decode(check.page, /*utf8=*/true), "msg\":\"", "\",\"");
  if (msg != kMayGrab) co_return check_refusal(msg);
  // Hosting stopped meanwhile, or the service asked to slow down: no further request goes
  // out, the check's answer stands.
  if (host.hosting_stopped() || !paced) co_return not_taken();

  Text buyer_page;
  if (early) {
    const Answer early_answer = co_await early->answer();
    if (!host.answered(early_answer)) co_return not_taken();
    buyer_page = url_decode(early_answer.page, /*utf8=*/false);
    early->merge_cookies();  // after the check's, as the service set them
    // Without the form the service may have wanted the check first: ask again.
    if (!holds_form(buyer_page)) buyer_page.clear();
  }
  if (buyer_page.empty()) {
    const Answer buyer_answer = co_await session.get(buyer_path);
    if (!host.answered(buyer_answer)) co_return not_taken();
    buyer_page = url_decode(buyer_answer.page, /*utf8=*/false);
  }
  const BuyerChoice buyer = choose_buyer(buyer_page);
  host.buyer_page_read(buyer_page);
  if (find(buyer_page, kTakenByOther) != -1) co_return lost_on_buyer_page();
  if (host.hosting_stopped()) co_return not_taken();

  const Answer form = co_await session.post(buyer_path, post_back_body(buyer_page, buyer.id));
  host.answered(form);  // the tick ends on a slow-down
  const Text form_answer = url_decode(form.page, /*utf8=*/true);
  if (find(form_answer, kGrabbedAnswer) != -1) co_return taken_for(buyer.label);
  co_return not_taken();
}

}  // namespace qtf
