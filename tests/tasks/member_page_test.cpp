#include "tasks/session/member_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_fixtures.h"
#include "site_fixture.h"

namespace qtf {
namespace {

TEST(AccountNameOf, TextBetweenTheMarkers) {
  struct Case {
    const char* name;
    Text page;
    Text expected;
  };
  const Text left = "<a href=\"/member/info/userinfo.aspx\">";
  // The name is the text between left and the first "</a></span>", byte for byte. Blanks stay, so
  // " bob " is not trimmed, and a page without either marker gives an empty name.
  const std::vector<Case> cases = {
      {"plain name", "<span>" + left + "bob</a></span>", "bob"},
      {"blanks kept", left + " bob </a></span>", " bob "},
      {"first of two", left + "a</a></span>" + left + "b</a></span>", "a"},
      {"GBK name", left + gbk("阿坊") + "</a></span>", gbk("阿坊")},
      {"right marker missing", left + "bob</a>", ""},
      {"single quotes are another marker", "<a href='/member/info/userinfo.aspx'>bob</a></span>", ""},
      {"empty page", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(account_name_of(c.page), c.expected);
  }
}

using MemberPageTest = TaskSiteTest;

TEST_F(MemberPageTest, AccountNameOfTheSession) {
  struct Case {
    const char* name;
    Text account_name;  // the bytes the member page shows
    bool expired;
    sim::Fault fault;
    Text expected;
    // An empty name alone is ambiguous: the login page gives "" with this false, while a 500 gives
    // "" with this true.
    bool service_failed;  // says nothing of the session
  };
  const std::vector<Case> cases = {
      {"logged in", "worker01", false, sim::Fault::kNone, "worker01", false},
      {"GBK name with blanks", gbk(" 阿坊 "), false, sim::Fault::kNone, gbk(" 阿坊 "), false},
      {"session ended: login page", "worker01", true, sim::Fault::kNone, "", false},
      {"server error", "worker01", false, sim::Fault::kStatus500, "", true},
      {"service down", "worker01", false, sim::Fault::kRefuse, "", true},
      {"connection dropped", "worker01", false, sim::Fault::kDropMidBody, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The simulator and session live through the whole loop, so requests and cookies are reset for
    // each case; otherwise requests()[0] would still be the first case's.
    sim.clear_requests();
    session.set_cookies(kSessionCookie);
    sim.change_scenario([&](sim::Scenario& s) {
      s.account_name = c.account_name;
      s.session_expired = c.expired;
      s.fault = c.fault;
    });

    const MemberAccount account = run(member_account_name(session));
    EXPECT_EQ(account.name, c.expected);
    EXPECT_EQ(account.answer.service_failed(), c.service_failed);

    // A refused connection never carries a request, so there is nothing to compare for that case.
    if (c.fault == sim::Fault::kRefuse) continue;
    ASSERT_EQ(request_lines(), std::vector<std::string>{"GET /member/"});
    EXPECT_EQ(sim.requests()[0].request_line, "GET /member/ HTTP/1.1");
    EXPECT_EQ(sim.requests()[0].body, "");
    expect_workflow_headers(sim.requests()[0], kSessionCookie);
  }
}

TEST_F(MemberPageTest, AnswersCookiesJoinTheSession) {
  sim.change_scenario([](sim::Scenario& s) { s.extra_header_lines = {"Set-Cookie: step=1; path=/"}; });

  EXPECT_EQ(run(member_account_name(session)).name, "worker01");

  // The answer's cookie goes in front of those the session already held.
  EXPECT_EQ(session.cookies(), "step=1; " + std::string(kSessionCookie));
}

}  // namespace
}  // namespace qtf
