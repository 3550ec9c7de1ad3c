#include "tasks/grab/grab_task.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "testing/memory_task_window.h"
#include "page_fixtures.h"
#include "site_fixture.h"
#include "testing/plain_grab_host.h"

namespace qtf {
namespace {

// Tail that follows the buyer id in the expected bodies. Its blanks are '+', while a blank inside
// an id is sent as %20, so the two encodings must stay apart.
const Text kDosubmit = "&dosubmit=+%E6%8F%90++%E4%BA%A4+&hidBuyer=1";

TEST(ChooseBuyer, FirstOfTheFewestWeeklyTasksBelow1000) {
  struct Case {
    const char* name;
    Text page;
    BuyerChoice expected;
  };
  const Text head = "<form name=\"form1\" method=\"post\">";
  // A later buyer replaces the choice only with a strictly smaller count: 5, 3, 3 gives the first
  // 3. A missing count is read as 0, so 4, none, 1 gives the second. A label that lacks the two
  // blanks is returned empty, yet its buyer is still chosen.
  const std::vector<Case> cases = {
      {"first of equal lowest counts",
       head + buyer_piece("1001", "a", 5) + buyer_piece("1002", "b", 3) + buyer_piece("1003", "c", 3),
       {"1002", "b"}},
      {"counts of 1000 and more: nobody",
       head + buyer_piece("1001", "a", 1000) + buyer_piece("1002", "b", 2000),
       {"", ""}},
      {"999 is below the limit",
       head + buyer_piece("1001", "a", 1000) + buyer_piece("1002", "b", 999),
       {"1002", "b"}},
      {"no count counts 0 and wins",
       head + buyer_piece("1001", "a", 4) + buyer_piece("1002", "b", std::nullopt) + buyer_piece("1003", "c", 1),
       {"1002", "b"}},
      {"an earlier 0 keeps the choice",
       head + buyer_piece("1001", "a", 0) + buyer_piece("1002", "b", std::nullopt),
       {"1001", "a"}},
      {"a piece without an id is skipped",
       head + buyer_piece("1001", "a", 4) + "name=\"other\"><label>x  </label>" + gbk("本周已接：") + "0,",
       {"1001", "a"}},
      {"label without the two blanks stays empty",
       head + "name=\"ridBuyer2\" value=\"7\"><label>solo</label>" + gbk("本周已接：") + "2,",
       {"7", ""}},
      {"GBK label", head + buyer_piece("1001", gbk("买号一"), 1), {"1001", gbk("买号一")}},
      {"no buyers", "<html>" + gbk("没有买号") + "</html>", {"", ""}},
      {"empty page", "", {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BuyerChoice chosen = choose_buyer(c.page);
    EXPECT_EQ(chosen.id, c.expected.id);
    EXPECT_EQ(chosen.label, c.expected.label);
  }
}

TEST(PostBackBody, HiddenFieldsEncodedEveryByte) {
  struct Case {
    const char* name;
    Text page;
    Text buyer_id;
    Text expected;
  };
  const Text form =
      "<input type=\"hidden\" name=\"__VIEWSTATE\" id=\"__VIEWSTATE\" value=\"ab/+=\" />"
      "<input type=\"hidden\" name=\"__VIEWSTATEGENERATOR\" id=\"__VIEWSTATEGENERATOR\" "
      "value=\"4F6D\" />";
  // Letters and digits are escaped here too, unlike in form_value: ab/+= becomes %61%62%2F%2B%3D.
  // Page text is turned from GBK into UTF-8 first, so one two-byte character comes out as three
  // escapes, %E4%BD%A0. A field missing from the page keeps its name with an empty value.
  const std::vector<Case> cases = {
      {"letters and digits too", form, "1002",
       "__VIEWSTATE=%61%62%2F%2B%3D&__VIEWSTATEGENERATOR=%34%46%36%44&ridBuyer2=1002" + kDosubmit},
      {"no buyer chosen", form, "",
       "__VIEWSTATE=%61%62%2F%2B%3D&__VIEWSTATEGENERATOR=%34%46%36%44&ridBuyer2=" + kDosubmit},
      {"hidden fields missing", "<html></html>", "1001",
       "__VIEWSTATE=&__VIEWSTATEGENERATOR=&ridBuyer2=1001" + kDosubmit},
      {"GBK sent as UTF-8", "__VIEWSTATE\" value=\"" + gbk("你") + "\" />", "1",
       "__VIEWSTATE=%E4%BD%A0&__VIEWSTATEGENERATOR=&ridBuyer2=1" + kDosubmit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(post_back_body(c.page, c.buyer_id), c.expected);
  }
}

// Grabs on the fixture's session, as hosting that neither stops nor slows down would.
class GrabTaskTest : public TaskSiteTest {
 protected:
  GrabOutcome grab(const Text& task_id) { return run(grab_task(session, host_, task_id, /*early_buyer_page=*/false)); }

 private:
  PlainGrabHost host_{window};
};

// Address of both the fetch and the post-back. Task id 17 is built in, so it fits only runs of
// grab_task with that id.
const std::string kBuyerTarget = "/member/view/choiceBuyer.aspx?flag=0&itemId=17";

TEST_F(GrabTaskTest, TakesTheTaskWithTheLeastBusyBuyer) {
  sim.change_scenario([](sim::Scenario& s) {
    s.buyers = {{"1001", "buyer-a", 5}, {"1002", gbk("买号二"), 3}, {"1003", "buyer-c", 3}};
    s.view_state = "ab/+=";
    s.view_state_generator = "4F6D";
    s.extra_header_lines = {"Set-Cookie: step=1; path=/"};
  });

  EXPECT_EQ(grab("17"), taken_for(gbk("买号二")));

  EXPECT_EQ(request_lines(),
            (std::vector<std::string>{"POST /Ajax/Task.ashx", "GET " + kBuyerTarget, "POST " + kBuyerTarget}));
  const std::vector<sim::RecordedRequest> requests = sim.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].body, "action=checkRobTask&itemId=17");
  EXPECT_EQ(requests[1].body, "");
  EXPECT_EQ(requests[2].body,
            "__VIEWSTATE=%61%62%2F%2B%3D&__VIEWSTATEGENERATOR=%34%46%36%44&ridBuyer2=1002" + kDosubmit);
  // Each answer's cookies are merged, newest first, before the next request goes out.
  expect_workflow_headers(requests[0], kSessionCookie);
  expect_workflow_headers(requests[1], "step=1; " + std::string(kSessionCookie));
  expect_workflow_headers(requests[2], "step=1; " + std::string(kSessionCookie));
  EXPECT_NE(window.clipboard.find("ridBuyer2"), std::string::npos);
}

// Ids come from the service's pages: whatever they hold, they stay one value of the
// query or the form, and ids of the usual bytes go out unchanged.
TEST_F(GrabTaskTest, ScrapedIdsGoOnTheWireAsOneValue) {
  struct Case {
    const char* name;
    Text task_id;
    Text buyer_id;
    std::string sent_task_id;
    std::string sent_buyer_id;
  };
  const std::vector<Case> cases = {
      {"usual ids", "17", "1002", "17", "1002"},
      {"letters, digits, _ . - kept", "aZ_9.-", "b_1.x-", "aZ_9.-", "b_1.x-"},
      {"an extra parameter", "17&action=deleteAll&x=", "1002&hidBuyer=0", "17%26action%3DdeleteAll%26x%3D",
       "1002%26hidBuyer%3D0"},
      {"a fragment", "17#frag", "1002#x", "17%23frag", "1002%23x"},
      {"blank, plus and percent", "1 7+%41", "10 02", "1%207%2B%2541", "10%2002"},
      {"GBK bytes", gbk("任务"), gbk("买号"), "%C8%CE%CE%F1", "%C2%F2%BA%C5"},
      {"control bytes and a slash", "17\r\n/x", "\t1", "17%0D%0A%2Fx", "%091"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.clear_requests();
    sim.change_scenario([&](sim::Scenario& s) { s.buyers = {{c.buyer_id, "buyer-b", 3}}; });

    grab(c.task_id);

    const std::vector<sim::RecordedRequest> requests = sim.requests();
    ASSERT_EQ(requests.size(), 3u);
    const std::string buyer_target = "/member/view/choiceBuyer.aspx?flag=0&itemId=" + c.sent_task_id;
    EXPECT_EQ(requests[0].request_line, "POST /Ajax/Task.ashx HTTP/1.1");
    EXPECT_EQ(requests[0].body, "action=checkRobTask&itemId=" + c.sent_task_id);
    EXPECT_EQ(requests[1].request_line, "GET " + buyer_target + " HTTP/1.1");
    EXPECT_EQ(requests[2].request_line, "POST " + buyer_target + " HTTP/1.1");
    EXPECT_NE(requests[2].body.find("&ridBuyer2=" + c.sent_buyer_id + "&dosubmit="), std::string::npos)
        << requests[2].body;
  }
}

// The service's answers, read once into the outcome that hosting, the journal, the rests
// and the notices all go by, with the text the task's row shows.
TEST_F(GrabTaskTest, OutcomeSaysHowFarItGot) {
  struct Case {
    const char* name;
    std::string check_msg;  // UTF-8, as the service answers
    bool taken_by_other = false;
    bool grabbable = true;
    GrabResult result;
    Text row_text;
    std::size_t expected_requests;
  };
  const std::vector<Case> cases = {
      {"needs video verification", "视频认证失败", false, true, GrabResult::kVideoCheck, gbk("该任务需要视频认证"), 1},
      {"capitals are another message", "NOLIFANG", false, true, GrabResult::kRefused, "NOLIFANG", 1},
      {"withdrawn", "任务已下架", false, true, GrabResult::kWithdrawn, gbk("任务已下架"), 1},
      {"the account's limit for the day", "您今天的接单数已达上限", false, true, GrabResult::kAccountLimit,
       gbk("您今天的接单数已达上限"), 1},
      {"the check says someone else took it", "该任务已被其它接手接走", false, true, GrabResult::kLostToOther,
       gbk("该任务已被其它接手接走"), 1},
      {"the service's own word of a take", "您已成功抢到任务，请勿重复提交", false, true, GrabResult::kTaken,
       gbk("您已成功抢到任务，请勿重复提交"), 1},
      {"taken by another worker on the buyer page", "nolifang", true, true, GrabResult::kLostToOther,
       gbk("当前任务已被其它接手接走，请刷新页面重新获取新任务"), 2},
      {"post-back without success", "nolifang", false, false, GrabResult::kNotTaken, "nolifang", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.clear_requests();
    window.clipboard.clear();
    sim.change_scenario([&](sim::Scenario& s) {
      s.check_msg = {{"17", c.check_msg}};
      s.taken_tasks.clear();
      if (c.taken_by_other) s.taken_tasks = {"17"};
      s.grabbable_tasks = {c.grabbable ? "17" : "99"};
    });

    const GrabOutcome outcome = grab("17");
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.row_text, c.row_text);
    EXPECT_EQ(outcome.buyer_label, "");
    EXPECT_EQ(sim.requests().size(), c.expected_requests);
    if (c.taken_by_other) {
      EXPECT_NE(window.clipboard.find(gbk("当前任务已被其它接手接走")), std::string::npos);
    }
  }
}

// A check's message read on its own: what it says of the task, and whether the task may
// rest (冷却) for it.
TEST(CheckRefusal, WhatAMessageSaysOfTheTask) {
  struct Case {
    const char* msg;  // UTF-8 here, code page 936 as the service's answer decodes
    GrabResult result;
    bool lasting;
  };
  const Case cases[] = {
      {"视频认证失败", GrabResult::kVideoCheck, true},
      {"登陆已过期，请重新登陆后查看视频认证", GrabResult::kVideoCheck, true},  // the row says 该任务需要视频认证
      {"该任务已被其它接手接走", GrabResult::kLostToOther, true},
      {"任务已下架", GrabResult::kWithdrawn, true},
      {"该任务已撤销", GrabResult::kWithdrawn, true},
      {"任务已被发布者撤回", GrabResult::kWithdrawn, true},
      {"任务已删除", GrabResult::kWithdrawn, true},
      {"任务不存在", GrabResult::kWithdrawn, true},
      {"成功抢到任务", GrabResult::kTaken, false},
      {"", GrabResult::kRequestFailed, false},
      {"NOLIFANG", GrabResult::kRefused, false},
      {"请先登录", GrabResult::kRefused, false},
      {"登录已失效，任务不存在", GrabResult::kRefused, false},  // about the login, whatever else it says
      {"您今天的接单数已达上限", GrabResult::kAccountLimit, false},
      {"今日已达上限，明天再来", GrabResult::kAccountLimit, false},
      {"每日接单上限为 20 个", GrabResult::kAccountLimit, false},
      {"该任务已达上限", GrabResult::kRefused, false},  // the task's, not the account's
      {"抢单失败，请稍后再试", GrabResult::kRefused, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msg);
    const GrabOutcome outcome = check_refusal(gbk(c.msg));
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.lasting(), c.lasting);
  }
}

TEST_F(GrabTaskTest, PostsTheFormEvenWhenTheBuyerPageFails) {
  sim.change_scenario([](sim::Scenario& s) {
    s.fault = sim::Fault::kEmptyReply;
    s.fault_path = "/member/view/";
  });

  EXPECT_EQ(grab("17"), not_taken());

  const std::vector<sim::RecordedRequest> requests = sim.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].request_line, "POST " + kBuyerTarget + " HTTP/1.1");
  EXPECT_EQ(requests[2].body, "__VIEWSTATE=&__VIEWSTATEGENERATOR=&ridBuyer2=" + kDosubmit);
  EXPECT_EQ(window.clipboard_writes, 1);
  EXPECT_EQ(window.clipboard, "");
}

TEST_F(GrabTaskTest, NoBuyerBelowTheLimitPostsAnEmptyChoice) {
  sim.change_scenario([](sim::Scenario& s) { s.buyers = {{"1001", "buyer-a", 1000}, {"1002", "buyer-b", 2000}}; });

  EXPECT_EQ(grab("17"), not_taken());  // the service wants a buyer

  const std::vector<sim::RecordedRequest> requests = sim.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_NE(requests[2].body.find("&ridBuyer2=&dosubmit="), std::string::npos) << requests[2].body;
}

TEST_F(GrabTaskTest, FailedCheckStopsAtOnce) {
  sim.change_scenario([](sim::Scenario& s) { s.fault = sim::Fault::kRefuse; });
  EXPECT_EQ(grab("17"), GrabOutcome{});
  EXPECT_EQ(window.clipboard_writes, 0);
}

}  // namespace
}  // namespace qtf
