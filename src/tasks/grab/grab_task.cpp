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
constexpr const char* kNeedsVideoCheck =  // 该任务需要视频认证
    "\xb8\xc3\xc8\xce\xce\xf1\xd0\xe8\xd2\xaa\xca\xd3\xc6\xb5\xc8\xcf\xd6\xa4";
// The check's words that call for it: the status after 该任务需要.
constexpr std::string_view kVideoCheck = std::string_view(kNeedsVideoCheck).substr(10);  // 视频认证
constexpr const char* kTakenByOtherStatus =  // 当前任务已被其它接手接走，请刷新页面重新获取新任务
    "\xb5\xb1\xc7\xb0\xc8\xce\xce\xf1\xd2\xd1\xb1\xbb\xc6\xe4\xcb\xfc\xbd\xd3\xca\xd6\xbd\xd3\xd7\xdf"
    "\xa3\xac\xc7\xeb\xcb\xa2\xd0\xc2\xd2\xb3\xc3\xe6\xd6\xd8\xd0\xc2\xbb\xf1\xc8\xa1\xd0\xc2\xc8\xce\xce\xf1";
// What the buyer page says then: the status before its comma.
constexpr std::string_view kTakenByOther = std::string_view(kTakenByOtherStatus).substr(0, 24);  // 当前任务已被其它接手接走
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

Async<Text> grab_task(TaskWorkflow& flow, Text task_id) {
  ServiceSession& session = flow.session;
  const Text item_id = form_value(task_id);
  const Text buyer_path = "/member/view/choiceBuyer.aspx?flag=0&itemId=" + item_id;
  // Asked beside the check, the buyer page is in when the check says the task may be had.
  std::optional<Prefetch> early;
  if (flow.early_buyer_page) early.emplace(session.prefetch(buyer_path));

  const Answer check = co_await session.post("/Ajax/Task.ashx", "action=checkRobTask&itemId=" + item_id);
  const bool paced = flow.polite.answered(check, flow.now(), flow.wall_now());
  const Text check_answer = url_decode(check.page, /*utf8=*/true);
  const Text msg = text_between(check_answer, "msg\":\"", "\",\"");
  if (find(msg, kVideoCheck) != -1) co_return kNeedsVideoCheck;
  // Hosting stopped meanwhile, or the service asked to slow down: no further request goes
  // out, the check's answer stands.
  if (msg != kMayGrab || flow.hosting_stopped || !paced) co_return msg;

  Text buyer_page;
  if (early) {
    const Answer early_answer = co_await early->answer();
    if (!flow.polite.answered(early_answer, flow.now(), flow.wall_now())) co_return kMayGrab;
    buyer_page = url_decode(early_answer.page, /*utf8=*/false);
    early->merge_cookies();  // after the check's, as the service set them
    // Without the form the service may have wanted the check first: ask again.
    if (!holds_form(buyer_page)) buyer_page.clear();
  }
  if (buyer_page.empty()) {
    const Answer buyer_answer = co_await session.get(buyer_path);
    if (!flow.polite.answered(buyer_answer, flow.now(), flow.wall_now())) co_return kMayGrab;
    buyer_page = url_decode(buyer_answer.page, /*utf8=*/false);
  }
  const BuyerChoice buyer = choose_buyer(buyer_page);
  flow.window.set_clipboard_text(buyer_page);
  if (find(buyer_page, kTakenByOther) != -1) co_return kTakenByOtherStatus;
  if (flow.hosting_stopped) co_return kMayGrab;

  const Answer form = co_await session.post(buyer_path, post_back_body(buyer_page, buyer.id));
  flow.polite.answered(form, flow.now(), flow.wall_now());  // the tick ends on a slow-down
  const Text form_answer = url_decode(form.page, /*utf8=*/true);
  if (find(form_answer, kGrabbedAnswer) != -1) co_return Text(kTaskTakenStatusPrefix) + buyer.label;
  co_return kMayGrab;
}

}  // namespace qtf
