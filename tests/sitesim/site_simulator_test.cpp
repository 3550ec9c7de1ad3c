// The service simulator seen from a plain socket: what it records, the pages and
// markers it serves, sessions, the post-back, redirects and each fault mode.
#include "site_simulator.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "raw_client.h"
#include "site_pages.h"

namespace qtf::sim {
namespace {

using namespace std::chrono_literals;

// The page constants are searched for in raw response bytes, so each must match the simulator's
// markup character for character. The gb2312 declaration is expected on pages whose text is in
// code page 936 bytes.
constexpr std::string_view kGb2312Meta = R"(<meta http-equiv="Content-Type" content="text/html; charset=gb2312">)";
constexpr std::string_view kUtf8Meta = R"(<meta http-equiv="Content-Type" content="text/html; charset=utf-8">)";
constexpr std::string_view kLoginForm = R"(<form method="post" action="/login")";
// Written as byte escapes because this source is UTF-8: the same literal in plain characters would
// hold other bytes and never match a code page 936 page. Each of these characters takes two bytes
// there, so four characters give eight.
constexpr std::string_view kGbkTaskHall = "\xc8\xce\xce\xf1\xb4\xf3\xcc\xfc";  // 任务大厅
constexpr std::string_view kGbkTaken =                                      // 当前任务已被其它接手接走
    "\xb5\xb1\xc7\xb0\xc8\xce\xce\xf1\xd2\xd1\xb1\xbb\xc6\xe4\xcb\xfc\xbd\xd3\xca\xd6\xbd\xd3\xd7\xdf";
constexpr std::string_view kGbkWeekly = "\xb1\xbe\xd6\xdc\xd2\xd1\xbd\xd3\xa3\xba";  // 本周已接：
constexpr std::string_view kGbkLoginRefused = "\xd3\xc3\xbb\xa7\xc3\xfb\xbb\xf2\xc3\xdc\xc2\xeb\xb4\xed\xce\xf3";
// Plain UTF-8, unlike the constants above, because the answer to a post-back is searched for UTF-8
// text and declares no charset.
constexpr std::string_view kGrabbed = "成功抢到此任务";

// The text after the first left up to the next right, as the client reads pages.
std::string between(std::string_view text, std::string_view left, std::string_view right) {
  const std::size_t start = text.find(left);
  // A missing marker gives the same empty string as an empty value between two markers, so an
  // expected "" can't tell the two apart.
  if (start == std::string_view::npos) return {};
  // The search for right starts behind left, so an earlier right is skipped: in "</b><b>5</b>"
  // with "<b>" and "</b>" the result is "5".
  const std::size_t end = text.find(right, start + left.size());
  if (end == std::string_view::npos) return {};
  return std::string(text.substr(start + left.size(), end - start - left.size()));
}

// Cuts text at every marker and drops the markers, so n markers give n + 1 pieces, and piece 0 is
// what stood before the first one. "a,b," cut at "," gives "a", "b" and "". The marker must not be
// empty: find would match at 0 each time and the loop would never advance.
std::vector<std::string> split(std::string_view text, std::string_view marker) {
  std::vector<std::string> pieces;
  for (std::size_t at; (at = text.find(marker)) != std::string_view::npos; text.remove_prefix(at + marker.size())) {
    pieces.emplace_back(text.substr(0, at));
  }
  pieces.emplace_back(text);
  return pieces;
}

// Every byte as %XX, as the client encodes the hidden fields.
std::string encode_every_byte(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    out += '%';
    // The cast comes first because char may be signed: a byte such as 0xC8 would turn negative and
    // index outside kHex. With it, 0xC8 gives 12 and 8, so "%C8".
    out += kHex[static_cast<unsigned char>(c) >> 4];
    out += kHex[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

// Builds the form body of a buyer page post-back from the scenario's own view state, so it fits as
// long as the simulator still holds that state. A view state of "ab/+=" goes out as
// "%61%62%2F%2B%3D"; a bare "+" would be read as a space. buyer_id is inserted unencoded, and
// hidBuyer stays last because a test makes an invalid form by cutting the body there.
std::string post_back_body(const Scenario& s, std::string_view buyer_id) {
  return "__VIEWSTATE=" + encode_every_byte(s.view_state) + "&__VIEWSTATEGENERATOR=" +
         encode_every_byte(s.view_state_generator) + "&ridBuyer2=" + std::string(buyer_id) +
         "&dosubmit=+%E6%8F%90++%E4%BA%A4+&hidBuyer=1";
}

// Inserts task_id as given, so an id with reserved characters must be encoded by the caller, as
// the test of decoded task ids does.
std::string buyer_url(std::string_view task_id) {
  return "/member/view/choiceBuyer.aspx?flag=0&itemId=" + std::string(task_id);
}

// GoogleTest builds a new fixture for each test, so scenario edits, recorded requests and grabs
// never carry over between tests. They do carry over between the cases of a loop inside one test.
// The assertion in SetUp keeps a test body from running without a started simulator.
class SiteSimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sim.start()); }
  SiteSimulator sim;
};

TEST_F(SiteSimulatorTest, RecordsPipelinedRequestsOnOneConnectionByteForByte) {
  const std::string first =
      "GET /member/?a=1 HTTP/1.1\r\nHost: www.localhost\r\nzeta: 1\r\nCookie: x=1\r\nZeta:  2 \r\n\r\n";
  // The explicit length keeps the NUL after "a=1", where a plain C string would end. 24 also
  // counts the literal's closing NUL, so the body ends in a zero byte and matches the
  // Content-Length below. The empty line and the request line inside must stay body bytes and not
  // become a third request.
  const std::string body = std::string("a=1\0b\r\n\r\nGET / HTTP/1.1", 24);
  const std::string second = "POST /Ajax/Task.ashx HTTP/1.1\r\nContent-Length: 24\r\nHost: www.localhost\r\n\r\n" + body;
  RawClient client(sim.port());
  ASSERT_TRUE(client.send_bytes(first + second));  // one write: the second waits in the buffer
  const Answer a = client.read_answer();
  // Both answers may arrive in one read; read_answer leaves the surplus in the client's buffer,
  // and this call starts from there.
  const Answer b = client.read_answer();
  EXPECT_EQ(a.status_line(), "HTTP/1.1 200 OK");
  EXPECT_TRUE(b.complete);
  EXPECT_EQ(b.status_line(), "HTTP/1.1 200 OK");

  const std::vector<RecordedRequest> seen = sim.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].request_line, "GET /member/?a=1 HTTP/1.1");
  // Header lines are kept as sent, with their order, their case and the blanks around " 2 ". The
  // lookup below ignores case and returns the first match, so "ZETA" finds "zeta: 1" and not the
  // later "Zeta".
  EXPECT_EQ(seen[0].header_lines,
            (std::vector<std::string>{"Host: www.localhost", "zeta: 1", "Cookie: x=1", "Zeta:  2 "}));
  EXPECT_EQ(seen[0].body, "");
  EXPECT_EQ(seen[0].method(), "GET");
  EXPECT_EQ(seen[0].target(), "/member/?a=1");
  EXPECT_EQ(seen[0].header("ZETA"), "1");
  EXPECT_EQ(seen[0].header("Accept"), "");
  EXPECT_EQ(seen[1].request_line, "POST /Ajax/Task.ashx HTTP/1.1");
  EXPECT_EQ(seen[1].body, body);
  // Equal times are accepted, since both requests can be handled within one clock tick.
  EXPECT_LE(seen[0].received_at, seen[1].received_at);
  EXPECT_EQ(seen[0].connection, seen[1].connection);
}

TEST_F(SiteSimulatorTest, CountsConnectionsAndNamesEachRequestsOwn) {
  const std::size_t before = sim.accepted_connections();
  RawClient kept(sim.port());
  for (int i = 0; i < 2; ++i) {  // one after the other, each answered before the next
    ASSERT_TRUE(kept.send_bytes(request_bytes("GET", "/login")));
    ASSERT_TRUE(kept.read_answer().complete);
  }
  ASSERT_TRUE(get(sim, "/login").complete);

  // Two connections for three requests: the kept one counts once, and get opens its own.
  EXPECT_EQ(sim.accepted_connections(), before + 2);
  const std::vector<RecordedRequest> seen = sim.requests();
  ASSERT_EQ(seen.size(), 3u);
  // A connection's number is the count of connections accepted before it, so the first one here
  // carries the value of before and the next one before + 1.
  EXPECT_EQ(seen[0].connection, before);
  EXPECT_EQ(seen[1].connection, before);
  EXPECT_EQ(seen[2].connection, before + 1);
}

TEST_F(SiteSimulatorTest, AnswersExpectContinueBeforeTheBodyArrives) {
  RawClient client(sim.port());
  // Only the head is sent, and the nine body bytes follow after the interim answer was read. A
  // simulator that waited for the body first would leave this client waiting until its receive
  // limit.
  ASSERT_TRUE(client.send_bytes("POST /login HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 9\r\n\r\n"));
  EXPECT_EQ(client.read_answer().status_line(), "HTTP/1.1 100 Continue");
  ASSERT_TRUE(client.send_bytes("user=ann&"));
  // The 100 answer has no Content-Length, so read_answer took its head alone, and this call meets
  // the final answer on the same connection.
  EXPECT_EQ(client.read_answer().status_line(), "HTTP/1.1 302 Found");
  ASSERT_EQ(sim.requests().size(), 1u);
  EXPECT_EQ(sim.requests()[0].body, "user=ann&");
}

TEST_F(SiteSimulatorTest, WaitsForRequestsAndClearsThem) {
  // Nothing was sent yet, so the wait must run out and report false instead of blocking on.
  EXPECT_FALSE(sim.wait_for_requests(1, 20ms));
  get(sim, "/login");
  EXPECT_TRUE(sim.wait_for_requests(1, 5s));
  sim.clear_requests();
  EXPECT_TRUE(sim.requests().empty());
}

TEST_F(SiteSimulatorTest, LoginIssuesASessionThatTheMemberPageKnows) {
  struct Case {
    const char* name;
    bool accept_any_login;
    std::string request;
    std::string user;        // "" when the login is refused
    std::string shown_name;  // what the member page shows then
  };
  // With accept_any_login off, only the scenario's login user gets in and is shown as
  // account_name; with it on, any non-empty user gets in and is shown under the name sent. An
  // empty user fails in either mode, tested here with the setting on, which is the one that could
  // let it through.
  const Case cases[] = {
      {"the login user shows the account name", false,
       request_bytes("POST", "/login", "", "user=worker01&password=x"), "worker01", "acct-01"},
      {"another user is refused", false, request_bytes("POST", "/login", "", "user=bob&password=x"), "", ""},
      {"any user when accepted", true, request_bytes("POST", "/login", "", "user=bob&password=x"), "bob", "bob"},
      {"an empty user is refused", true, request_bytes("POST", "/login", "", "user=&password=x"), "", ""},
      {"the query logs in at once", true, request_bytes("GET", "/login?auto=1&user=carol"), "carol", "carol"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // change_scenario edits the current scenario in place, so values set by the previous case
    // persist. Each case therefore sets both fields it depends on.
    sim.change_scenario([&](Scenario& s) {
      s.accept_any_login = c.accept_any_login;
      s.account_name = "acct-01";
    });
    const Answer login = send_and_read(sim, c.request);
    if (c.user.empty()) {
      // A refused login also answers 200, so only the message in the body and the absent cookie
      // tell it from a page served normally.
      EXPECT_EQ(login.status_line(), "HTTP/1.1 200 OK");
      EXPECT_NE(login.body.find(kGbkLoginRefused), std::string::npos);
      EXPECT_EQ(login.head.find("Set-Cookie"), std::string::npos);
      continue;
    }
    EXPECT_EQ(login.status_line(), "HTTP/1.1 302 Found");
    EXPECT_TRUE(login.has_line("Location: /member/"));
    EXPECT_TRUE(login.has_line("Set-Cookie: qtf_user=" + c.user + "; path=/"));
    // The right marker spells out the path, HttpOnly and the line end, so a cookie with other
    // attributes gives "" and fails the length check below.
    const std::string session = between(login.head, "Set-Cookie: ASP.NET_SessionId=", "; path=/; HttpOnly\r\n");
    ASSERT_EQ(session.size(), 24u);
    // The qtf_user cookie deliberately holds another name: the page must take the shown name from
    // the session and not from that cookie.
    const Answer member = get(sim, "/member/", "qtf_user=x; ASP.NET_SessionId=" + session);
    EXPECT_EQ(between(member.body, R"(<a href="/member/info/userinfo.aspx">)", "</a></span>"), c.shown_name);
    EXPECT_NE(member.body.find(kGb2312Meta), std::string::npos);
  }
}

TEST_F(SiteSimulatorTest, MemberPagesNeedAValidSession) {
  struct Case {
    const char* cookie;
    bool expired;
    bool valid;
  };
  // The cookie must match by its whole name, so "XASP.NET_SessionId" doesn't count although it
  // ends in the right text. Other cookies may stand on either side, and session_expired overrides
  // an id that is otherwise known.
  const Case cases[] = {
      {"ASP.NET_SessionId=test-session", false, true},
      {"a=1; ASP.NET_SessionId=test-session; b=2", false, true},
      {"ASP.NET_SessionId=test-session", true, false},
      {"ASP.NET_SessionId=unknown", false, false},
      {"XASP.NET_SessionId=test-session", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cookie) + (c.expired ? " expired" : ""));
    sim.change_scenario([&](Scenario& s) {
      s.session_expired = c.expired;
      s.tasks = {{"17", "12.00", "3.50"}};
    });
    for (const char* page : {"/member/", "/member/taskHall/", "/member/view/choiceBuyer.aspx?flag=0&itemId=17"}) {
      SCOPED_TRACE(page);
      const Answer answer = get(sim, page, c.cookie);
      EXPECT_EQ(answer.status_line(), "HTTP/1.1 200 OK");
      // The status is 200 with or without a session, so the login form in the body is the only
      // sign. The comparison checks both directions: it must be there without a valid session and
      // absent with one.
      EXPECT_EQ(answer.body.find(kLoginForm) != std::string::npos, !c.valid);
    }
    const Answer check = post(sim, "/Ajax/Task.ashx", "action=checkRobTask&itemId=17", c.cookie);
    // The JSON endpoint reports a missing session as a message, not as the login form, so it needs
    // its own check.
    EXPECT_EQ(between(check.body, R"(msg":")", R"(",")") == "请先登录", !c.valid);
  }
}

TEST_F(SiteSimulatorTest, TaskHallHoldsOnePieceOfMarkersPerTask) {
  // The tasks vary what a page reader could trip over: a title with parentheses and a comma, an
  // empty reward, and a missing title or shop. Titles and shops are ASCII, so they compare equal
  // in both charsets.
  const std::vector<SimTask> tasks = {{"17", "12.00", "3.50"},
                                      {"18", "5", "0.80", "(2) shoes, size 42", "shop-a"},
                                      {"9001", "60.00", ""},
                                      {"9002", "7.00", "1.00", "", "shop-b"}};
  struct Case {
    PageCharset charset;
    std::string_view meta;
    std::string_view title;
    std::string_view content_type;
  };
  const Case cases[] = {
      {PageCharset::kGbkDeclaredGb2312, kGb2312Meta, kGbkTaskHall, "Content-Type: text/html; charset=gb2312"},
      {PageCharset::kUtf8Declared, kUtf8Meta, "任务大厅", "Content-Type: text/html; charset=utf-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content_type);
    sim.change_scenario([&](Scenario& s) {
      s.tasks = tasks;
      s.charset = c.charset;
    });
    const Answer hall = get(sim, "/member/taskHall/");
    EXPECT_TRUE(hall.has_line(c.content_type));
    // One comparison covers presence and position, because npos is the largest value and fails
    // too. HTML parsers look for a charset declaration within the first 1024 bytes.
    EXPECT_LT(hall.body.find(c.meta), 1024u);
    EXPECT_NE(hall.body.find(c.title), std::string::npos);
    const std::vector<std::string> pieces = split(hall.body, "task-title");
    // Each task's values must follow its own "task-title" marker, so four tasks give five pieces,
    // and task i is read from piece i + 1.
    ASSERT_EQ(pieces.size(), tasks.size() + 1);
    // The text before the first task must hold no price marker, or a reader going through all
    // pieces would find a price without a task.
    EXPECT_EQ(between(pieces[0], R"(c_f6 f16">)", "</b>"), "");
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      EXPECT_EQ(between(pieces[i + 1], R"(c_f6 f16">)", "</b>"), tasks[i].price);
      EXPECT_EQ(between(pieces[i + 1], R"(c_f0 f16">)", "</b>"), tasks[i].reward);
      EXPECT_EQ(between(pieces[i + 1], "RobTask(", ")"), tasks[i].id);
      EXPECT_EQ(between(pieces[i + 1], R"(task-name">)", "</p>"), tasks[i].title);
      // ends_with allows other text before the shop name in the same paragraph. For a task without
      // a shop the comparison is with "" and holds for whatever stands there.
      EXPECT_TRUE(between(pieces[i + 1], R"(task-shop">)", "</p>").ends_with(tasks[i].shop));
    }
  }
}

TEST_F(SiteSimulatorTest, TaskHallOverrideIsServedAsItIs) {
  // The length is passed because the page holds a NUL byte. That and 0xFF, which is never valid in
  // UTF-8, would show any conversion or cut at a terminator.
  const std::string page("<html>\0\xff task-title <b class=\"c_f6 f16\">1</b>", 44);
  sim.change_scenario([&](Scenario& s) { s.task_hall_override = page; });
  EXPECT_EQ(get(sim, "/member/taskHall/").body, page);
}

TEST_F(SiteSimulatorTest, CheckEndpointAnswersEachTaskItsMessageInUtf8Json) {
  sim.change_scenario([](Scenario& s) {
    s.check_msg = {{"17", "该任务需要视频认证"}, {"18", "say \"no\""}};
    s.default_check_msg = "nolifang";
  });
  struct Case {
    std::string body;
    std::string answer;
  };
  // The raw strings hold the backslashes literally, so task 18 checks that quotes in a message are
  // escaped for JSON. Task 99 has no entry and gets the default; an unknown action is refused even
  // for the known task 17.
  const Case cases[] = {
      {"action=checkRobTask&itemId=17", R"({"state":0,"msg":"该任务需要视频认证","data":""})"},
      {"action=checkRobTask&itemId=18", R"({"state":0,"msg":"say \"no\"","data":""})"},
      {"action=checkRobTask&itemId=99", R"({"state":0,"msg":"nolifang","data":""})"},
      {"action=other&itemId=17", R"({"state":0,"msg":"参数错误","data":""})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const Answer answer = post(sim, "/Ajax/Task.ashx", c.body);
    EXPECT_EQ(answer.body, c.answer);
    EXPECT_TRUE(answer.has_line("Content-Type: text/plain; charset=utf-8"));
  }
}

TEST_F(SiteSimulatorTest, BuyerPageGivesEachBuyerPieceItsOwnMarkers) {
  sim.change_scenario([](Scenario& s) {
    s.buyers = {{"1001", "buyer-a", 5}, {"1002", "buyer-b", 3}, {"1003", "buyer-c", 0, false}};
    // The value contains "/", "+" and "=", which the page must show unchanged; only the post-back
    // encodes them.
    s.view_state = "ab/+=";
    s.view_state_generator = "4F6D0E2C";
  });
  const Answer page = get(sim, buyer_url("17"));
  EXPECT_LT(page.body.find(kGb2312Meta), 1024u);
  // The quote after __VIEWSTATE belongs to the marker: without it the search could stop at
  // __VIEWSTATEGENERATOR.
  EXPECT_EQ(between(page.body, R"(__VIEWSTATE" value=")", R"(" />)"), "ab/+=");
  EXPECT_EQ(between(page.body, R"(__VIEWSTATEGENERATOR" value=")", R"(" />)"), "4F6D0E2C");

  std::vector<std::vector<std::string>> buyers;  // id, label, weekly count
  for (const std::string& piece : split(page.body, "name=")) {
    const std::string id = between(piece, R"(ridBuyer2" value=")", R"(">)");
    // Cutting at "name=" also yields pieces for the page start and the hidden fields. They hold no
    // ridBuyer2 value, so an empty id filters them out.
    if (id.empty()) continue;
    buyers.push_back({id, between(piece, "<label>", "  <"), between(piece, kGbkWeekly, ",")});
  }
  // The third buyer, set up with false as its last value, is still listed, but its piece has no
  // weekly marker, so the count reads as "" and not as "0".
  EXPECT_EQ(buyers, (std::vector<std::vector<std::string>>{
                        {"1001", "buyer-a", "5"}, {"1002", "buyer-b", "3"}, {"1003", "buyer-c", ""}}));
  EXPECT_EQ(page.body.find(kGbkTaken), std::string::npos);

  sim.change_scenario([](Scenario& s) { s.taken_tasks = {"17"}; });
  const Answer taken = get(sim, buyer_url("17"));
  EXPECT_NE(taken.body.find(kGbkTaken), std::string::npos);
  // A taken task's page offers no buyer to choose, so a client has nothing to build a post-back
  // from.
  EXPECT_EQ(taken.body.find("ridBuyer2"), std::string::npos);
}

TEST_F(SiteSimulatorTest, PostBackTakesOnlyAGrabbableTaskWithAValidForm) {
  Scenario base = sim.scenario();
  base.view_state = "ab/+=";
  base.tasks = {{"17", "12.00", "3.50"}, {"18", "13.00", "3.50"}};
  // Built once from base, before any edit. A case that changes the scenario's view state therefore
  // posts the old one and must be refused.
  const std::string valid = post_back_body(base, "1002");
  struct Case {
    const char* name;
    std::string task;
    std::string body;
    std::function<void(Scenario&)> edit;
    bool grabbed;
  };
  const Case cases[] = {
      {"valid form", "17", valid, [](Scenario&) {}, true},
      {"grabbable list names it", "17", valid, [](Scenario& s) { s.grabbable_tasks = {"17"}; }, true},
      {"grabbable list lacks it", "17", valid, [](Scenario& s) { s.grabbable_tasks = {"18"}; }, false},
      {"taken task", "17", valid, [](Scenario& s) { s.taken_tasks = {"17"}; }, false},
      {"view state changed", "17", valid, [](Scenario& s) { s.view_state = "other"; }, false},
      {"unknown buyer", "17", post_back_body(base, "9999"), [](Scenario&) {}, false},
      {"no buyer", "17", post_back_body(base, ""), [](Scenario&) {}, false},
      {"no hidBuyer", "17", valid.substr(0, valid.find("&hidBuyer")), [](Scenario&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s = base;
    c.edit(s);
    // set_scenario replaces the whole scenario, so no edit leaks into the next case. The list of
    // grabbed tasks isn't part of it and keeps growing, which is why the count is compared with
    // the one taken just before the post.
    sim.set_scenario(s);
    const std::size_t grabs_before = sim.grabbed_tasks().size();
    const Answer answer = post(sim, buyer_url(c.task), c.body);
    EXPECT_EQ(answer.status_line(), "HTTP/1.1 200 OK");
    // Success and refusal both answer 200; the message and the list of grabs must agree on which
    // it was.
    EXPECT_EQ(answer.body.find(kGrabbed) != std::string::npos, c.grabbed);
    EXPECT_EQ(answer.body.find("charset"), std::string::npos);
    EXPECT_EQ(sim.grabbed_tasks().size(), grabs_before + (c.grabbed ? 1 : 0));
    EXPECT_EQ(sim.scenario().tasks.size(), 2u);  // the hall keeps its tasks unless told otherwise
  }
}

TEST_F(SiteSimulatorTest, GrabbedTaskLeavesTheHallWhenAsked) {
  sim.change_scenario([](Scenario& s) {
    s.tasks = {{"17", "12.00", "3.50"}, {"18", "13.00", "3.50"}};
    s.remove_grabbed_tasks = true;
  });
  const std::string body = post_back_body(sim.scenario(), "1001");
  ASSERT_NE(post(sim, buyer_url("17"), body).body.find(kGrabbed), std::string::npos);
  EXPECT_EQ(sim.grabbed_tasks(), std::vector<std::string>{"17"});
  const std::string hall = get(sim, "/member/taskHall/").body;
  EXPECT_EQ(hall.find("RobTask(17)"), std::string::npos);
  EXPECT_NE(hall.find("RobTask(18)"), std::string::npos);
  EXPECT_NE(get(sim, buyer_url("17")).body.find(kGbkTaken), std::string::npos);
  // The same body that succeeded before is refused now, so the refusal comes from the task being
  // gone and not from the form.
  EXPECT_EQ(post(sim, buyer_url("17"), body).body.find(kGrabbed), std::string::npos);
}

TEST_F(SiteSimulatorTest, RedirectEndpointAnswersWithTheCodeAsked) {
  struct Case {
    std::string request;
    std::string status_line;
  };
  const Case cases[] = {
      {request_bytes("GET", "/redirect?to=/member/&code=301"), "HTTP/1.1 301 Moved Permanently"},
      {request_bytes("GET", "/redirect?to=/member/"), "HTTP/1.1 302 Found"},
      {request_bytes("POST", "/redirect?to=/member/&code=303", "", "a=1"), "HTTP/1.1 303 See Other"},
      {request_bytes("POST", "/redirect?to=/member/&code=307", "", "a=1"), "HTTP/1.1 307 Temporary Redirect"},
      {request_bytes("GET", "/redirect?to=/member/&code=308"), "HTTP/1.1 400 Bad Request"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const Answer answer = send_and_read(sim, c.request);
    EXPECT_EQ(answer.status_line(), c.status_line);
    // The equality demands the Location line for every accepted code and its absence for the
    // refused 308, which gets a 400.
    EXPECT_EQ(answer.has_line("Location: /member/"), c.status_line.find(" 400 ") == std::string::npos);
  }
  // The target is encoded so that its own "?", "=" and "&" stay part of "to"; after decoding,
  // "b=2" belongs to the Location and is no parameter of the redirect endpoint. The cookie is cut
  // at its first "=" only, leaving name "sid" and value "a=b".
  const Answer away = get(sim, "/redirect?to=http%3A%2F%2Fother.localhost%3A1%2Fx%3Fa%3D1%26b%3D2&cookie=sid=a=b");
  EXPECT_TRUE(away.has_line("Location: http://other.localhost:1/x?a=1&b=2"));
  EXPECT_TRUE(away.has_line("Set-Cookie: sid=a=b; path=/"));
}

TEST_F(SiteSimulatorTest, PushEndpointAnswersPostsWithAnEmptyJsonObject) {
  struct Case {
    std::string request;
    bool answered;  // 200 with {}, else 404
  };
  // The query is ignored and a further path segment is allowed, but the name must end at "/" or at
  // the end of the path: "/pushed" isn't a push address. GET is refused with 404 like an unknown
  // path.
  const Case cases[] = {
      {request_bytes("POST", "/push", "", R"({"title":"t"})"), true},
      {request_bytes("POST", "/push/worker01?x=1", "", "{}"), true},
      {request_bytes("GET", "/push"), false},
      {request_bytes("POST", "/pushed", "", "{}"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const Answer answer = send_and_read(sim, c.request);
    EXPECT_EQ(answer.status_line(), c.answered ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found");
    EXPECT_EQ(answer.has_line("Content-Type: application/json"), c.answered);
    if (c.answered) {
      EXPECT_EQ(answer.body, "{}");
    }
  }
}

TEST_F(SiteSimulatorTest, RecordsWhatTheAppriseCommandPushes) {
  // The test needs an installed command, so it is skipped rather than failed on a machine without
  // it.
  if (std::system("command -v apprise >/dev/null 2>&1") != 0) GTEST_SKIP() << "apprise is not on PATH";
  const std::string url = "json://127.0.0.1:" + std::to_string(sim.port()) + "/push";
  // std::system returns only after the command has ended, so the push has been sent by the time
  // the requests are read below.
  ASSERT_EQ(std::system(("apprise -t task-taken -b 'id 52811 price 15.50' " + url).c_str()), 0);

  const std::vector<RecordedRequest> seen = sim.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method(), "POST");
  EXPECT_EQ(seen[0].target(), "/push");
  EXPECT_NE(seen[0].header("Content-Type").find("application/json"), std::string::npos);
  const auto field = [&](const char* name) {
    std::smatch match;
    // Takes the text up to the next quote and knows no escapes, which is enough for the two values
    // sent here. A missing field gives "(absent)", so a failure shows whether it was missing or
    // empty.
    const std::regex pattern("\"" + std::string(name) + "\"\\s*:\\s*\"([^\"]*)\"");
    return std::regex_search(seen[0].body, match, pattern) ? match[1].str() : "(absent)";
  };
  EXPECT_EQ(field("title"), "task-taken");
  EXPECT_EQ(field("message"), "id 52811 price 15.50");
}

TEST_F(SiteSimulatorTest, ExtraHeaderLinesReachEveryAnswer) {
  sim.change_scenario([](Scenario& s) {
    // The two lines differ in case and in the blank after the colon, so a simulator that tidied
    // header lines would fail the exact match.
    s.extra_header_lines = {"set-cookie: odd=1; path=/", "Set-Cookie:b=deleted"};
    s.fault = Fault::kStatus500;
    s.fault_path = "/broken";
  });
  // The requests take different ways to an answer: a page, a login redirect, an unknown path, a
  // fault and a HEAD. send_and_read recognizes HEAD and doesn't wait for the body that its
  // Content-Length may announce.
  for (const std::string& request :
       {request_bytes("GET", "/member/"), request_bytes("GET", "/login?auto=1&user=ann"),
        request_bytes("GET", "/nowhere"), request_bytes("GET", "/broken"), request_bytes("HEAD", "/member/")}) {
    SCOPED_TRACE(request);
    const Answer answer = send_and_read(sim, request);
    EXPECT_TRUE(answer.has_line("set-cookie: odd=1; path=/"));
    EXPECT_TRUE(answer.has_line("Set-Cookie:b=deleted"));
  }
}

TEST_F(SiteSimulatorTest, FaultsBreakAnswersTheWayTheyName) {
  enum class Seen { kAnswer, kTruncated, kNotHttp, kNothing };
  struct Case {
    Fault fault;
    Seen seen;
    std::string status_line;
  };
  const Case cases[] = {
      {Fault::kNone, Seen::kAnswer, "HTTP/1.1 200 OK"},
      {Fault::kDelay, Seen::kAnswer, "HTTP/1.1 200 OK"},
      {Fault::kStatus500, Seen::kAnswer, "HTTP/1.1 500 Internal Server Error"},
      {Fault::kHugePage, Seen::kAnswer, "HTTP/1.1 200 OK"},
      {Fault::kDropMidBody, Seen::kTruncated, "HTTP/1.1 200 OK"},
      {Fault::kGarbage, Seen::kNotHttp, ""},
      {Fault::kEmptyReply, Seen::kNothing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    sim.change_scenario([&](Scenario& s) {
      s.fault = c.fault;
      // The fault path works as a prefix: "/member/taskHall/" gets the huge page below as well,
      // while "/login" stays outside.
      s.fault_path = "/member/";
      s.delay = 150ms;
      s.huge_page_bytes = 3'000'000;
    });
    sim.clear_requests();
    // Outside fault_path the service answers as usual.
    EXPECT_EQ(get(sim, "/login").status_line(), "HTTP/1.1 200 OK");

    RawClient client(sim.port());
    const auto sent_at = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.send_bytes(request_bytes("GET", "/member/", kSession)));
    if (c.seen == Seen::kNotHttp || c.seen == Seen::kNothing) {
      const std::string bytes = client.read_to_close();
      EXPECT_EQ(bytes.empty(), c.seen == Seen::kNothing);
      EXPECT_FALSE(bytes.starts_with("HTTP/"));
    } else {
      const Answer answer = client.read_answer();
      EXPECT_EQ(answer.status_line(), c.status_line);
      // A dropped body still comes with a full head, so the status line looks normal, and only the
      // bytes missing against Content-Length reveal the cut.
      EXPECT_EQ(answer.complete, c.seen == Seen::kAnswer);
      EXPECT_FALSE(answer.body.empty());
      if (c.seen == Seen::kTruncated) {
        EXPECT_EQ(client.read_to_close(), "");
      }
    }
    if (c.fault == Fault::kDelay) {
      EXPECT_GE(std::chrono::steady_clock::now() - sent_at, 150ms);
    }
    if (c.fault == Fault::kHugePage) {
      const Answer again = get(sim, "/member/taskHall/");
      // The size is exact, while the declaration still stands near the start and the closing tag
      // at the end, so whatever fills the page must lie between them.
      EXPECT_EQ(again.body.size(), 3'000'000u);
      EXPECT_LT(again.body.find(kGb2312Meta), 1024u);
      EXPECT_TRUE(again.body.ends_with("</html>\r\n"));
    }
    // At least two, because each case asks for /login and /member/, and the huge page case adds a
    // third request.
    EXPECT_GE(sim.requests().size(), 2u);  // faulty requests are recorded too
  }
}

TEST_F(SiteSimulatorTest, TrickleFaultsNeverFinishAndStopCutsThemShort) {
  struct Case {
    Fault fault;
    bool head_complete;  // the empty line ending the head arrives
  };
  for (const Case& c : {Case{Fault::kTrickle, true}, Case{Fault::kTrickleHead, false}}) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    // Each case stops its simulator, so it uses one of its own and leaves the fixture's running.
    // The scenario is set before start, so the fault holds from the first connection.
    SiteSimulator trickling;
    trickling.set_scenario(sim.scenario());
    trickling.change_scenario([&](Scenario& s) {
      s.fault = c.fault;
      s.fault_path = "/login";
      s.delay = 20ms;
    });
    ASSERT_TRUE(trickling.start());
    RawClient client(trickling.port());
    ASSERT_TRUE(client.send_bytes(request_bytes("GET", "/login")));
    // Two windows in a row: the first catches the start of the answer, and the second shows that
    // pieces keep coming without the head or body ever being finished.
    const std::string first = client.read_for(300ms);
    const std::string later = client.read_for(300ms);
    const std::size_t head_end = first.find("\r\n\r\n");

    EXPECT_TRUE(first.starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(head_end != std::string::npos, c.head_complete);
    EXPECT_EQ(later.find("\r\n\r\n"), std::string::npos);
    // A byte or a line every 20 ms: some arrive, nowhere near all at once.
    const std::size_t pieces = c.head_complete ? later.size() : split(later, "\r\n").size() - 1;
    // 300 ms at one piece per 20 ms gives about 15. The wide lower bound allows for a slow
    // machine; the upper one catches pieces that come without the wait.
    EXPECT_GE(pieces, 3u);
    EXPECT_LE(pieces, 20u);
    if (c.head_complete) {
      EXPECT_EQ(first.find("Content-Length"), std::string::npos);  // the body ends with the connection
      EXPECT_NE(first.find("\r\nConnection: close\r\n"), std::string::npos);
      // What came after the head in both windows must be a prefix of the real login page, so the
      // bytes arrive in order with none lost or changed.
      EXPECT_TRUE(login_page("").starts_with(first.substr(head_end + 4) + later));
    }

    const auto stopping = std::chrono::steady_clock::now();
    trickling.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 2s);
    client.read_to_close();  // ends: the connection is closed
  }
}

TEST_F(SiteSimulatorTest, CloseAfterPostLeavesPostsUnansweredOnly) {
  sim.change_scenario([](Scenario& s) { s.fault = Fault::kCloseAfterPost; });
  RawClient kept(sim.port());
  ASSERT_TRUE(kept.send_bytes(request_bytes("GET", "/login")));
  // The GET is answered and the connection stays usable, so the fault strikes at the POST and not
  // at the connection.
  EXPECT_EQ(kept.read_answer().status_line(), "HTTP/1.1 200 OK");
  ASSERT_TRUE(kept.send_bytes(request_bytes("POST", "/login", "", "user=ann&password=x")));
  EXPECT_EQ(kept.read_to_close(), "");

  const std::vector<RecordedRequest> seen = sim.requests();
  ASSERT_EQ(seen.size(), 2u);
  // The whole body was recorded although no answer was sent: to the client the POST looks lost,
  // but the service received it.
  EXPECT_EQ(seen[1].body, "user=ann&password=x");
  EXPECT_EQ(seen[0].connection, seen[1].connection);
  EXPECT_EQ(sim.grabbed_tasks().size(), 0u);
  EXPECT_EQ(get(sim, "/member/").status_line(), "HTTP/1.1 200 OK");
}

TEST_F(SiteSimulatorTest, TaskIdsAreDecodedWhereverTheClientSendsThem) {
  struct Case {
    std::string id;       // as the scenario and the hall hold it
    std::string encoded;  // as the client sends it
  };
  // In form encoding "+" stands for a blank and "%2B" for a plus, so "a+b%2Bc" must become "a
  // b+c". An encoded "&" must not start a new parameter: "17%26x%3D1" is one id.
  const Case cases[] = {
      {"17", "17"},
      {"17&x=1", "17%26x%3D1"},
      {"\xc8\xce" "01", "%C8%CE01"},  // code page 936 bytes
      {"a b+c", "a+b%2Bc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoded);
    sim.change_scenario([&](Scenario& s) {
      s.tasks = {{c.id, "12.00", "3.50"}, {"other", "12.00", "3.50"}};
      s.check_msg = {{c.id, "checked"}};
      // The previous case ended by marking its task as taken, so the list is emptied before this
      // one.
      s.taken_tasks = {};
    });
    sim.clear_requests();
    EXPECT_NE(get(sim, "/member/taskHall/").body.find("RobTask(" + c.id + ")"), std::string::npos);
    EXPECT_EQ(post(sim, "/Ajax/Task.ashx", "action=checkRobTask&itemId=" + c.encoded).body,
              R"({"state":0,"msg":"checked","data":""})");
    const Answer page = get(sim, buyer_url(c.encoded));
    EXPECT_EQ(page.body.find(kGbkTaken), std::string::npos);
    EXPECT_NE(page.body.find("ridBuyer2"), std::string::npos);
    const std::size_t grabs_before = sim.grabbed_tasks().size();
    EXPECT_NE(post(sim, buyer_url(c.encoded), post_back_body(sim.scenario(), "1001")).body.find(kGrabbed),
              std::string::npos);
    ASSERT_EQ(sim.grabbed_tasks().size(), grabs_before + 1);
    EXPECT_EQ(sim.grabbed_tasks().back(), c.id);

    sim.change_scenario([&](Scenario& s) { s.taken_tasks = {c.id}; });
    EXPECT_NE(get(sim, buyer_url(c.encoded)).body.find(kGbkTaken), std::string::npos);
    // Index 2 is the buyer page: since the requests were cleared, the hall was 0 and the check 1.
    // A request added above must shift this index.
    EXPECT_EQ(sim.requests()[2].target(), buyer_url(c.encoded));  // recorded as sent
  }
}

TEST_F(SiteSimulatorTest, RefuseClosesTheSocketAndReopensTheSamePort) {
  RawClient idle(sim.port());
  idle.send_bytes(request_bytes("GET", "/login"));
  ASSERT_TRUE(idle.read_answer().complete);

  sim.change_scenario([](Scenario& s) { s.fault = Fault::kRefuse; });
  // The idle connection had its answer and was merely kept open; changing the fault alone must end
  // it, with no further request from the client.
  EXPECT_EQ(idle.read_to_close(), "");  // open connections end as well
  RawClient refused(sim.port());
  // No wait stands between the change and this attempt, so the listening socket must already be
  // closed when change_scenario returns.
  EXPECT_FALSE(refused.connected());
  EXPECT_EQ(refused.connect_errno(), ECONNREFUSED);

  sim.change_scenario([](Scenario& s) { s.fault = Fault::kNone; });
  EXPECT_EQ(get(sim, "/login").status_line(), "HTTP/1.1 200 OK");
}

TEST(SiteSimulatorLifecycle, PortsAreFreeOrKeptAndStopEndsWaitingAnswers) {
  SiteSimulator a;
  SiteSimulator b;
  ASSERT_TRUE(a.start());
  ASSERT_TRUE(b.start());
  EXPECT_NE(a.port(), b.port());
  EXPECT_EQ(a.site_address(), "http://www.localhost:" + std::to_string(a.port()));
  // Asks for the port that a is listening on, so start must report failure instead of moving to
  // another port.
  SiteSimulator clash(a.port());
  EXPECT_FALSE(clash.start());

  const int port = a.port();
  a.stop();
  ASSERT_TRUE(a.start());
  EXPECT_EQ(a.port(), port);

  // An answer delayed far beyond the test's time-out: stop() must cut it short.
  Scenario slow;
  slow.fault = Fault::kDelay;
  slow.delay = std::chrono::minutes(10);
  a.set_scenario(slow);
  RawClient waiting(a.port());
  waiting.send_bytes(request_bytes("GET", "/member/"));
  // Only once the request is recorded is the simulator known to hold it. Stopping earlier could
  // close the connection before any delay had begun, and the test would prove nothing.
  ASSERT_TRUE(a.wait_for_requests(1, 5s));
  a.stop();
  EXPECT_EQ(waiting.read_to_close(), "");
}

TEST(DemoScenario, OffersOneGrabbableTaskInsideTheUsualFilter) {
  const Scenario demo = demo_scenario();
  EXPECT_TRUE(demo.accept_any_login);
  EXPECT_TRUE(demo.remove_grabbed_tasks);
  EXPECT_GE(demo.tasks.size(), 30u);
  ASSERT_EQ(demo.grabbable_tasks.size(), 1u);
  const std::string grabbable = *demo.grabbable_tasks.begin();
  int video = 0;
  for (const SimTask& task : demo.tasks) {
    const auto msg = demo.check_msg.find(task.id);
    if (msg != demo.check_msg.end() && msg->second.find("视频认证") != std::string::npos) ++video;
    const double price = std::stod(task.price);
    // The bounds are strict: 12.00 with a reward of 3.50 passes, while a price of 10 or 20 or a
    // reward of 3 doesn't. std::stod throws on text without a number, so every demo price must be
    // numeric, as must the reward of a task whose price passes.
    const bool passes = price > 10 && price < 20 && std::stod(task.reward) > 3;
    // Other tasks may pass the filter too; only the grabbable one has to.
    if (task.id == grabbable) {
      EXPECT_TRUE(passes) << task.price << " " << task.reward;
    }
  }
  EXPECT_GT(video, 0);
  EXPECT_FALSE(demo.taken_tasks.empty());
  EXPECT_FALSE(demo.taken_tasks.count(grabbable));
  EXPECT_EQ(demo.check_msg.at(grabbable), "nolifang");

  SiteSimulator sim;
  sim.set_scenario(demo);
  ASSERT_TRUE(sim.start());
  // Plays the demo through once: a post-back with the first demo buyer must succeed, and since the
  // demo removes grabbed tasks, the hall must no longer list this one.
  EXPECT_NE(post(sim, buyer_url(grabbable), post_back_body(demo, demo.buyers[0].id)).body.find(kGrabbed),
            std::string::npos);
  EXPECT_EQ(get(sim, "/member/taskHall/").body.find("RobTask(" + grabbable + ")"), std::string::npos);
}

}  // namespace
}  // namespace qtf::sim
