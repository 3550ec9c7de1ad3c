// Redirects, which http_request follows itself, hop by hop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/blocking_request.h"
#include "testing/default_request_headers.h"
#include "testing/reserved_port.h"
#include "testing/scripted_server.h"
#include "text/code_page.h"

namespace qtf {
namespace {

using testing::ScriptedReply;
using testing::ScriptedServer;
using testing::with_port;

const std::string kDefaults = default_header_block();
const std::string kFinal = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfinal";

// Builds one redirect answer. The extra lines go straight in front of Content-Length, so each of
// them must bring its own CR LF.
std::string redirect(int status, const std::string& target, const std::string& extra_lines = "") {
  return "HTTP/1.1 " + std::to_string(status) + " Moved\r\nLocation: " + target + "\r\n" + extra_lines +
         "Content-Length: 5\r\n\r\nmoved";
}

// The method and body of the next hop, by the status that sends it there.
TEST(HttpRequestRedirect, MethodOfTheNextHop) {
  struct Row {
    HttpMethod method;
    int status;
    std::string second_request;
  };
  const std::string host = "Host: 127.0.0.1:{port}\r\n";
  const std::string get = "GET /next HTTP/1.1\r\n" + host + kDefaults + "\r\n";
  const std::vector<Row> rows = {
      {HttpMethod::kGet, 302, get},
      {HttpMethod::kPost, 301, get},
      {HttpMethod::kPost, 302, get},
      {HttpMethod::kPost, 303, get},
      {HttpMethod::kPost, 307, "POST /next HTTP/1.1\r\n" + host + kDefaults + "Content-Length: 3\r\n\r\nk=v"},
      {HttpMethod::kPost, 308, "POST /next HTTP/1.1\r\n" + host + kDefaults + "Content-Length: 3\r\n\r\nk=v"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("method " + std::to_string(static_cast<int>(row.method)) + ", status " + std::to_string(row.status));
    ScriptedServer server({{{redirect(row.status, "/next")}}, {{kFinal}}});
    const HttpResponse r = http_request(
        {.url = server.url("/a"), .method = row.method, .body = row.method == HttpMethod::kGet ? "" : "k=v"});
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1], with_port(row.second_request, server.port()));
    // Only the final answer counts.
    EXPECT_EQ(r.status_text, "200 OK");
    EXPECT_EQ(r.status_code, 200);
    EXPECT_EQ(r.headers, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n");
    EXPECT_FALSE(r.location.has_value());
    EXPECT_EQ(r.page, "final");
  }
}

TEST(HttpRequestRedirect, CookiesCarriedOnlyWithCookieText) {
  const std::string sets_t = "Set-Cookie: t=2; path=/\r\n";
  {
    SCOPED_TRACE("cookie text given: the redirect's cookie goes along");
    ScriptedServer server({{{redirect(302, "/next", sets_t)}},
                           {{"HTTP/1.1 200 OK\r\nSet-Cookie: u=3\r\nContent-Length: 0\r\n\r\n"}}});
    const Text session = http_request({.url = server.url("/a"), .cookie_text = "s=1"}).cookie_text;
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find("\r\nCookie: s=1\r\n"), std::string::npos);
    EXPECT_NE(requests[1].find("\r\nCookie: t=2; s=1\r\n"), std::string::npos);
    // Merged from the final answer's lines.
    EXPECT_EQ(session, "u=3; s=1");
  }
  {
    SCOPED_TRACE("no cookie text: the redirect's cookie stays behind");
    ScriptedServer server({{{redirect(302, "/next", sets_t)}}, {{kFinal}}});
    http_request({.url = server.url("/a")});
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].find("Cookie"), std::string::npos);
  }
}

TEST(HttpRequestRedirect, NoCookiesToAnotherHost) {
  ScriptedServer server({{{kFinal}}});
  // The first answer names the other server under another host name.
  ScriptedServer first({{{redirect(302, server.url("/b", "other.localhost"), "Set-Cookie: t=2\r\n")}}});
  const HttpResponse r = http_request({.url = first.url("/a", "www.localhost"), .cookie_text = "s=1"});
  ASSERT_EQ(first.requests().size(), 1u);
  EXPECT_NE(first.requests()[0].find("\r\nCookie: s=1\r\n"), std::string::npos);
  EXPECT_EQ(r.status_text, "200 OK");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], with_port("GET /b HTTP/1.1\r\nHost: other.localhost:{port}\r\n" + kDefaults + "\r\n", server.port()));
}

// Cookies that the final answer sets join the cookie text only when it comes from the
// host asked; another host could otherwise choose the session.
TEST(HttpRequestRedirect, CookiesOfTheFinalAnswerByHost) {
  struct Row {
    std::string name;
    std::string final_host;
    std::string session_after;
  };
  // Both servers run at once on different ports, so the port changes in both rows and only the
  // host name decides whether the cookie is merged.
  const std::vector<Row> rows = {
      {"another host", "other.localhost", "s=1"},
      {"the same host on another port", "www.localhost", "ASP.NET_SessionId=attacker-chosen; s=1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedServer final_server(
        {{{"HTTP/1.1 200 OK\r\nSet-Cookie: ASP.NET_SessionId=attacker-chosen; path=/\r\nContent-Length: 0\r\n\r\n"}}});
    ScriptedServer first({{{redirect(302, final_server.url("/b", row.final_host))}}});
    const HttpResponse r = http_request({.url = first.url("/a", "www.localhost"), .cookie_text = "s=1"});
    EXPECT_EQ(r.status_text, "200 OK");
    EXPECT_EQ(r.cookie_text, row.session_after);
    // The cookies field reports what the final answer set in both rows; the host decides only
    // about cookie_text.
    EXPECT_EQ(r.cookies, "ASP.NET_SessionId=attacker-chosen");
  }
}

// A request follows at most ten redirects. One more, or a hop that cannot be made, gives 712 with
// an empty page, even where the same fault on the first request would give 701 or 711.
TEST(HttpRequestRedirect, HopLimitAndFailingHops) {
  struct Row {
    std::string name;
    int redirects;           // answers that redirect back to the server before the final one
    std::string target;      // of the last redirect; empty: the server itself
    std::string status_utf8;
  };
  const ReservedPort nothing_listens;
  const std::vector<Row> rows = {
      {"ten hops are followed", 10, "", "200 OK"},
      {"the eleventh is not", 11, "", "712 服务器未响应!"},
      {"a hop to a closed port", 1, "http://127.0.0.1:" + std::to_string(nothing_listens.port()) + "/", "712 服务器未响应!"},
      {"a hop to another scheme", 1, "ftp://127.0.0.1/x", "712 服务器未响应!"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<ScriptedReply> replies;
    // With 10 redirects the requests go to /a, /hop0 and so on up to /hop9, which gets the final
    // answer. With 11, the redirect to /hop10 is the eleventh and is not followed. A row's own
    // target replaces just the last Location.
    for (int i = 0; i < row.redirects; ++i) {
      const bool last = i == row.redirects - 1;
      replies.push_back({{redirect(302, last && !row.target.empty() ? row.target : "/hop" + std::to_string(i))}});
    }
    replies.push_back({{kFinal}});
    ScriptedServer server(replies);
    const HttpResponse r = http_request({.url = server.url("/a")});
    EXPECT_EQ(r.status_text, utf8_to_gbk(row.status_utf8));
    // On failure the page must be empty; the "moved" body of the last redirect must not be passed
    // off as a result.
    EXPECT_EQ(r.page, r.status_text == "200 OK" ? "final" : "");
  }
}

}  // namespace
}  // namespace qtf
