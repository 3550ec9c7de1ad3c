// http_request against the service simulator: the requests it records, the pages and
// cookies that come back, and its faults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "site_simulator.h"
#include "testing/blocking_request.h"
#include "testing/default_request_headers.h"
#include "text/code_page.h"

namespace qtf {
namespace {

using sim::Fault;
using sim::SiteSimulator;

// Googletest builds a new fixture object for each test, so every test has its own simulator, and
// its list of recorded requests starts without those of other tests.
class HttpRequestSim : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test sends requests to a
  // simulator that did not start.
  void SetUp() override { ASSERT_TRUE(simulator_.start()); }
  void TearDown() override { simulator_.stop(); }

  std::string url(const std::string& path) const { return simulator_.site_address() + path; }
  // Must name the same host and port as site_address(), from which the request URLs are built.
  std::string host_line() const { return "Host: www.localhost:" + std::to_string(simulator_.port()); }

  SiteSimulator simulator_;
};

TEST_F(HttpRequestSim, TaskHallInEitherCharset) {
  for (const sim::PageCharset charset : {sim::PageCharset::kGbkDeclaredGb2312, sim::PageCharset::kUtf8Declared}) {
    SCOPED_TRACE(charset == sim::PageCharset::kUtf8Declared ? "utf-8" : "gbk");
    simulator_.change_scenario([charset](sim::Scenario& s) {
      s.tasks = {{"17", "12.00", "3.50"}};
      s.charset = charset;
    });
    simulator_.clear_requests();
    const Text page =
        http_request({.url = url("/member/taskHall/"), .cookie_text = "ASP.NET_SessionId=test-session"}).page;

    EXPECT_NE(page.find("RobTask(17)"), std::string::npos);
    EXPECT_NE(page.find(utf8_to_gbk("任务编号")), std::string::npos);
    const auto requests = simulator_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].request_line, "GET /member/taskHall/ HTTP/1.1");
    std::vector<std::string> expected = {host_line()};
    expected.insert(expected.end(), kDefaultHeaderLines.begin(), kDefaultHeaderLines.end());
    expected.push_back("Cookie: ASP.NET_SessionId=test-session");
    EXPECT_EQ(requests[0].header_lines, expected);
    EXPECT_EQ(requests[0].body, "");
  }
}

TEST_F(HttpRequestSim, CheckPostAndItsAnswer) {
  simulator_.change_scenario([](sim::Scenario& s) { s.check_msg = {{"17", "nolifang"}}; });
  const Text answer = http_request({.url = url("/Ajax/Task.ashx"), .method = HttpMethod::kPost,
                                    .body = "action=checkRobTask&itemId=17",
                                    .cookie_text = "ASP.NET_SessionId=test-session"}).page;
  EXPECT_NE(answer.find("nolifang"), std::string::npos);
  const auto requests = simulator_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].request_line, "POST /Ajax/Task.ashx HTTP/1.1");
  // Length of the body in bytes: 20 for "action=checkRobTask&" and 9 for "itemId=17".
  EXPECT_EQ(requests[0].header("Content-Length"), "29");
  EXPECT_EQ(requests[0].body, "action=checkRobTask&itemId=17");
}

// The answer's a=1 goes in front, b=deleted removes the session's b=2, and c=3 is kept. The
// lower-case header name counts like the usual one. The cookies field still lists b=deleted, as it
// reports what the answer set and not what remains.
TEST_F(HttpRequestSim, AnswerCookiesMergedIntoTheSession) {
  simulator_.change_scenario([](sim::Scenario& s) { s.extra_header_lines = {"set-cookie: a=1; path=/", "Set-Cookie: b=deleted"}; });
  const HttpResponse r = http_request({.url = url("/login"), .cookie_text = "b=2; c=3"});
  EXPECT_EQ(r.cookie_text, "a=1; c=3");
  EXPECT_EQ(r.cookies, "a=1;b=deleted");
}

// The login redirect sets the session on its way; the member page behind it sees it.
TEST_F(HttpRequestSim, LoginRedirectCarriesItsCookies) {
  // An empty cookie_text is not the same as none: it starts a session, so the cookie set by the
  // redirect is sent on to /member/. Without the field that cookie would be dropped and the page
  // could not show the user.
  const Text page = http_request({.url = url("/login?auto=1&user=worker01"), .cookie_text = ""}).page;
  EXPECT_NE(page.find("<a href=\"/member/info/userinfo.aspx\">worker01</a></span>"), std::string::npos);
  const auto requests = simulator_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].target(), "/member/");
  EXPECT_NE(requests[1].header("Cookie").find("ASP.NET_SessionId="), std::string::npos);
}

TEST_F(HttpRequestSim, NoSessionCookieToAnotherHost) {
  const std::string other = "http://other.localhost:" + std::to_string(simulator_.port()) + "/member/";
  const Text page =
      http_request({.url = url("/redirect?code=302&to=" + other), .cookie_text = "ASP.NET_SessionId=test-session"}).page;
  const auto requests = simulator_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].header("Cookie"), "ASP.NET_SessionId=test-session");
  EXPECT_EQ(requests[1].header_lines[0], "Host: other.localhost:" + std::to_string(simulator_.port()));
  EXPECT_EQ(requests[1].header("Cookie"), "");
  // Without its session the member page is the login form.
  EXPECT_EQ(page.find("userinfo.aspx\">"), std::string::npos);
}

TEST_F(HttpRequestSim, FaultsGiveTheirTexts) {
  struct Row {
    Fault fault;
    std::string status_utf8;
    bool some_body;
  };
  // A fault before complete headers gives an error text and no page. Once the headers are there,
  // the status line stands: a body dropped halfway still reads "200 OK" and keeps the bytes that
  // came.
  const std::vector<Row> rows = {
      {Fault::kStatus500, "500 Internal Server Error", true},
      {Fault::kDropMidBody, "200 OK", true},
      {Fault::kGarbage, "712 服务器未响应!", false},
      {Fault::kEmptyReply, "712 服务器未响应!", false},
      {Fault::kRefuse, "711 发送请求失败!", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.status_utf8);
    simulator_.change_scenario([&row](sim::Scenario& s) { s.fault = row.fault; });
    const HttpResponse r = http_request({.url = url("/member/taskHall/"), .timeout_seconds = 5});
    EXPECT_EQ(r.status_text, utf8_to_gbk(row.status_utf8));
    // Only whether there is a page is compared, since its text, or the place where it breaks off,
    // is up to the simulator.
    EXPECT_EQ(!r.page.empty(), row.some_body);
    // Ends the row's fault, so that the simulator is back to normal service before the next row
    // and at the end of the test.
    simulator_.change_scenario([](sim::Scenario& s) { s.fault = Fault::kNone; });
  }
}

}  // namespace
}  // namespace qtf
