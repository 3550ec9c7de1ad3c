// 抢先请求: the buyer page asked beside the check. Every path is run twice, on a fresh
// simulator each time, once sequentially and once with the early page; the service must
// see the same requests byte for byte, but for the number of buyer-page GETs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "testing/poll_request_loop.h"
#include "page_fixtures.h"
#include "site_simulator.h"
#include "tasks/grab/grab_task.h"
#include "testing/memory_task_window.h"
#include "testing/plain_grab_host.h"
#include "testing/run_to_end.h"

namespace qtf {
namespace {

using namespace std::chrono_literals;

const std::string kSession = "ASP.NET_SessionId=test-session";
const std::string kBuyerTarget = "/member/view/choiceBuyer.aspx?flag=0&itemId=17";

struct GrabRun {
  Text status;
  std::vector<sim::RecordedRequest> requests;
  Text cookies;
  int clipboard_writes = 0;
  Text clipboard;
};

// One grab of task 17 against a new simulator set up by setup(scenario, early).
GrabRun grab_once(bool early, const std::function<void(sim::Scenario&, bool early)>& setup) {
  sim::SiteSimulator site;
  EXPECT_TRUE(site.start());
  site.change_scenario([&](sim::Scenario& s) { setup(s, early); });
  PollRequestLoop loop;
  MemoryTaskWindow window;
  ServiceSession session(loop.requests(), site.site_address());
  session.set_cookies(kSession);
  PlainGrabHost host(window);
  GrabRun run;
  run.status = run_to_end(loop, grab_task(session, host, "17", early), 20s)
                   .value_or(GrabOutcome{.row_text = "did not end"})
                   .row_text;
  // A dropped early page still ends on the loop before the record is read.
  loop.run_until([&] { return loop.requests().in_flight() == 0; }, 10s);
  run.requests = site.requests();
  run.cookies = session.cookies();
  run.clipboard_writes = window.clipboard_writes;
  run.clipboard = window.clipboard;
  return run;
}

bool is_buyer_get(const sim::RecordedRequest& r) { return r.method() == "GET" && r.target() == kBuyerTarget; }

// The request as the service saw it, without the Host line (each simulator has its port).
std::string wire_text(const sim::RecordedRequest& r) {
  std::string text = r.request_line + "\n";
  for (const std::string& line : r.header_lines)
    if (!line.starts_with("Host: ")) text += line + "\n";
  return text + r.body;
}

std::string header(const sim::RecordedRequest& r, const char* name) { return r.header(name); }

TEST(EarlyBuyerPage, TheServiceSeesTheSameRequestsButForTheBuyerPageGets) {
  using Setup = std::function<void(sim::Scenario&, bool)>;
  struct Case {
    const char* name;
    Setup setup;
    const char* status;          // UTF-8, both ways
    int extra_gets;              // buyer-page GETs the early grab sends beyond the sequential one
    bool clipboard_written;
  };
  const std::vector<Case> cases = {
      {"nolifang, the early page holds the form", [](sim::Scenario&, bool) {}, "成功抢到任务-----buyer-b", 0, true},
      {"nolifang, but the service wants the check first",
       [](sim::Scenario& s, bool) {
         s.buyer_form_after_check = true;
         s.fault = sim::Fault::kDelay;  // the check is taken in after the early page went out
         s.fault_path = "/Ajax/";
         s.delay = 100ms;
       },
       "成功抢到任务-----buyer-b", 1, true},
      {"video check needed: the early page is dropped",
       [](sim::Scenario& s, bool) { s.check_msg = {{"17", "该任务需要视频认证"}}; }, "该任务需要视频认证", 1, false},
      {"another answer: the early page is dropped",
       [](sim::Scenario& s, bool) { s.check_msg = {{"17", "您今天已接满任务"}}; }, "您今天已接满任务", 1, false},
      {"the early page fails: asked again after the check",
       [](sim::Scenario& s, bool early) {
         if (!early) return;
         s.fault = sim::Fault::kStatus500;
         s.fault_path = "/member/view/";
         s.fault_count = 1;
       },
       "成功抢到任务-----buyer-b", 1, true},
      {"taken by another worker", [](sim::Scenario& s, bool) { s.taken_tasks = {"17"}; },
       "当前任务已被其它接手接走，请刷新页面重新获取新任务", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GrabRun sequential = grab_once(false, c.setup);
    const GrabRun early = grab_once(true, c.setup);

    EXPECT_EQ(sequential.status, gbk(c.status));
    EXPECT_EQ(early.status, gbk(c.status));
    EXPECT_EQ(early.cookies, sequential.cookies);
    EXPECT_EQ(early.clipboard, sequential.clipboard);
    EXPECT_EQ(early.clipboard_writes, c.clipboard_written ? 1 : 0);

    // The early GET goes out with the check; the rest follow as in the sequential grab.
    ASSERT_GE(early.requests.size(), 2u);
    const int early_get = is_buyer_get(early.requests[0]) ? 0 : 1;
    ASSERT_TRUE(is_buyer_get(early.requests[early_get])) << "no buyer page beside the check";
    std::vector<std::string> early_wire, sequential_wire;
    for (std::size_t i = 0; i < early.requests.size(); ++i)
      if (static_cast<int>(i) != early_get) early_wire.push_back(wire_text(early.requests[i]));
    int sequential_gets = 0;
    for (const sim::RecordedRequest& r : sequential.requests) {
      sequential_wire.push_back(wire_text(r));
      sequential_gets += is_buyer_get(r) ? 1 : 0;
    }
    // The early page stands in for the sequential one when it holds the form.
    if (c.extra_gets == 0 && sequential_gets == 1) {
      const auto first_get = std::find_if(sequential_wire.begin(), sequential_wire.end(),
                                          [](const std::string& w) { return w.starts_with("GET "); });
      EXPECT_EQ(wire_text(early.requests[early_get]), *first_get);
      sequential_wire.erase(first_get);
    }
    EXPECT_EQ(early_wire, sequential_wire);
    EXPECT_EQ(static_cast<int>(early.requests.size()), static_cast<int>(sequential.requests.size()) + c.extra_gets);
  }
}

// Both answers set cookies, the buyer page's first: the session takes them in the order the
// sequential grab would, the check's first, so that the buyer page's value wins.
TEST(EarlyBuyerPage, CookiesOfBothAnswersMergeCheckFirst) {
  const auto setup = [](sim::Scenario& s, bool) {
    s.header_lines_by_path = {{"/Ajax/", {"Set-Cookie: step=check; path=/", "Set-Cookie: a=1; path=/"}},
                              {"/member/view/", {"Set-Cookie: step=page; path=/"}}};
    s.fault = sim::Fault::kDelay;  // the check answers last
    s.fault_path = "/Ajax/";
    s.delay = 200ms;
  };
  const GrabRun sequential = grab_once(false, setup);
  const GrabRun early = grab_once(true, setup);

  EXPECT_EQ(sequential.cookies, "step=page; a=1; " + kSession);
  EXPECT_EQ(early.cookies, sequential.cookies);
  ASSERT_EQ(early.requests.size(), 3u);
  EXPECT_TRUE(is_buyer_get(early.requests[0]) || is_buyer_get(early.requests[1]));
  // The early GET carries the session as it was; the post-back carries both answers' cookies.
  for (const sim::RecordedRequest& r : early.requests) {
    if (is_buyer_get(r)) {
      EXPECT_EQ(header(r, "Cookie"), kSession);
    }
  }
  EXPECT_EQ(header(early.requests[2], "Cookie"), header(sequential.requests[2], "Cookie"));
  EXPECT_EQ(early.status, gbk("成功抢到任务-----buyer-b"));
}

}  // namespace
}  // namespace qtf
