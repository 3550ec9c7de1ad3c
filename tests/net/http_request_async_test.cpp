// Requests on a request loop against the service simulator: several in flight at once,
// one started from another's end, a loop that goes away under its requests, and the
// loop's own checks that end a trickling answer.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/http_request.h"
#include "testing/poll_request_loop.h"
#include "site_simulator.h"
#include "text/code_page.h"

namespace qtf {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using sim::Fault;
using sim::SiteSimulator;

// What one request handed back, and when.
struct Answer {
  std::optional<Text> page;
  Text status;
  Clock::time_point at;

  void take(HttpResponse response) {
    page = std::move(response.page);
    status = std::move(response.status_text);
    at = Clock::now();
  }
};

class HttpRequestAsync : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(simulator_.start()); }
  void TearDown() override { simulator_.stop(); }

  std::string url(const std::string& path) const { return simulator_.site_address() + path; }

  // Starts the request on loop with the session's cookies; answer is filled in when it ends.
  void start(Answer& answer, HttpRequestParams params) {
    params.cookie_text = session_;
    start_http_request(loop_.requests(), std::move(params), [&answer](HttpResponse r) { answer.take(std::move(r)); });
  }

  bool run_until_answered(const std::vector<const Answer*>& answers, std::chrono::milliseconds limit = 10s) {
    return loop_.run_until([&answers] {
      for (const Answer* answer : answers) {
        if (!answer->page) return false;
      }
      return true;
    }, limit);
  }

  SiteSimulator simulator_;
  Text session_ = "ASP.NET_SessionId=test-session";
  PollRequestLoop loop_;
};

// A check POST and a page GET go out together, each on a connection of its own, and
// both connections are kept for the next pair.
TEST_F(HttpRequestAsync, TwoInFlightAtOnce) {
  simulator_.change_scenario([](sim::Scenario& s) {
    s.tasks = {{"17", "12.00", "3.50"}};
    s.check_msg = {{"17", "nolifang"}};
    s.fault = Fault::kDelay;
    s.delay = 300ms;
  });
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    simulator_.clear_requests();
    Answer check, hall;
    start(check, {.url = url("/Ajax/Task.ashx"), .method = HttpMethod::kPost, .body = "action=checkRobTask&itemId=17"});
    start(hall, {.url = url("/member/taskHall/")});
    EXPECT_EQ(loop_.requests().in_flight(), 2u);
    ASSERT_TRUE(run_until_answered({&check, &hall}));

    EXPECT_EQ(check.status, "200 OK");
    EXPECT_NE(check.page->find("nolifang"), std::string::npos);
    EXPECT_EQ(hall.status, "200 OK");
    EXPECT_NE(hall.page->find("RobTask(17)"), std::string::npos);
    EXPECT_EQ(loop_.requests().in_flight(), 0u);
    const auto requests = simulator_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].connection, requests[1].connection);
    // Both had arrived before the first answer came back.
    for (const auto& request : requests) EXPECT_LT(request.received_at, std::min(check.at, hall.at));
  }
  EXPECT_EQ(simulator_.accepted_connections(), 2u);
}

// A grab's next request follows an answer at once: started from a done callback on a
// kept connection, it reaches the server before the loop turns again.
TEST_F(HttpRequestAsync, RequestFromDoneGoesOutAtOnce) {
  Answer first, second;
  bool second_arrived_at_once = false;
  start_http_request(loop_.requests(), {.url = url("/member/taskHall/"), .cookie_text = session_},
                     [&](HttpResponse r) {
                       first.take(std::move(r));
                       start(second, {.url = url("/Ajax/Task.ashx"), .method = HttpMethod::kPost, .body = "action=checkRobTask&itemId=17"});
                       second_arrived_at_once = simulator_.wait_for_requests(2, 2s);
                     });
  ASSERT_TRUE(run_until_answered({&first, &second}));
  EXPECT_TRUE(second_arrived_at_once);
  EXPECT_EQ(second.status, "200 OK");
  const auto requests = simulator_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].connection, requests[0].connection);
}

// Transfers in flight are dropped with their loop; none of their callbacks runs.
TEST_F(HttpRequestAsync, LoopDestroyedUnderItsRequests) {
  simulator_.change_scenario([](sim::Scenario& s) {
    s.fault = Fault::kDelay;
    s.delay = 2s;
  });
  int ends = 0;
  auto loop = std::make_unique<PollRequestLoop>();
  for (const char* path : {"/member/", "/member/taskHall/"}) {
    start_http_request(loop->requests(), {.url = url(path), .cookie_text = session_}, [&ends](HttpResponse) { ++ends; });
  }
  ASSERT_TRUE(loop->run_until([this] { return simulator_.requests().size() == 2; }, 5s));
  loop.reset();
  EXPECT_EQ(ends, 0);

  // The loop's successors work as before.
  simulator_.change_scenario([](sim::Scenario& s) { s.fault = Fault::kNone; });
  Answer next;
  start(next, {.url = url("/member/")});
  ASSERT_TRUE(run_until_answered({&next}));
  EXPECT_EQ(next.status, "200 OK");
}

// Without a curl time-out that would end them, a trickling answer is ended by the
// loop's stall checks: the head by silence, the body by too few bytes a time-out.
TEST_F(HttpRequestAsync, LoopEndsTricklingAnswers) {
  struct Row {
    Fault fault;
    std::string status_utf8;
    bool some_body;
  };
  const std::vector<Row> rows = {
      {Fault::kTrickle, "200 OK", true},
      {Fault::kTrickleHead, "712 服务器未响应!", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.status_utf8);
    simulator_.change_scenario([&row](sim::Scenario& s) {
      s.fault = row.fault;
      s.delay = 100ms;
      s.compress = false;  // a trickled gzip stream decodes to nothing in a second
    });
    Answer answer;
    start(answer, {.url = url("/member/taskHall/"), .timeout_seconds = 1});
    ASSERT_TRUE(run_until_answered({&answer}, 5s));
    EXPECT_EQ(answer.status, utf8_to_gbk(row.status_utf8));
    EXPECT_EQ(!answer.page->empty(), row.some_body);
  }
}

// A request that cannot be sent at all ends too from the loop's top, never inside the
// call that starts it: its caller has not yet got ready for the end.
TEST_F(HttpRequestAsync, FailureBeforeSendingEndsFromTheLoop) {
  Answer answer;
  start(answer, {.url = "www.localhost/member/"});
  EXPECT_FALSE(answer.page) << "ended inside start_http_request";
  ASSERT_TRUE(run_until_answered({&answer}, 1s));
  EXPECT_EQ(answer.page, Text());
  EXPECT_EQ(answer.status, utf8_to_gbk("701 解析URL地址失败!"));
  EXPECT_EQ(loop_.requests().in_flight(), 0u);
}

// Two transfers given up at the same instant, each end starting a request of its own (as
// a grab goes on to the next task): every new request reaches the service and gets its
// answer, no end runs inside another, and each transfer ends once.
TEST_F(HttpRequestAsync, EndsThatStartRequestsWhileOthersAreOverdue) {
  simulator_.change_scenario([](sim::Scenario& s) {
    s.fault = Fault::kDelay;
    s.fault_path = "/Ajax/";
    s.delay = 3s;
  });
  Answer held[2], next[2], unsendable[2];
  int ends_running = 0;
  bool nested = false;
  for (int i = 0; i < 2; ++i) {
    HttpRequestParams params{.url = url("/Ajax/Task.ashx"), .method = HttpMethod::kPost,
                             .body = "action=checkRobTask&itemId=" + std::to_string(i),
                             .cookie_text = session_, .timeout_seconds = 1};
    start_http_request(loop_.requests(), std::move(params), [&, i](HttpResponse r) {
      nested = nested || ends_running > 0;
      ++ends_running;
      EXPECT_FALSE(held[i].page) << "ended twice";
      held[i].take(std::move(r));
      start(next[i], {.url = url("/member/taskHall/")});
      start(unsendable[i], {.url = "not a url"});
      EXPECT_FALSE(unsendable[i].page) << "an end ran inside the call that started it";
      --ends_running;
    });
  }
  ASSERT_TRUE(run_until_answered({&held[0], &held[1], &next[0], &next[1], &unsendable[0], &unsendable[1]}));
  EXPECT_FALSE(nested) << "an end ran inside another";
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(held[i].status, utf8_to_gbk("712 服务器未响应!"));
    EXPECT_EQ(next[i].status, "200 OK") << "a request started from an end was ended before its time";
    EXPECT_EQ(unsendable[i].status, utf8_to_gbk("701 解析URL地址失败!"));
  }
  EXPECT_EQ(loop_.requests().in_flight(), 0u);
}

}  // namespace
}  // namespace qtf
