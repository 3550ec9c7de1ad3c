// Connections kept between requests: what goes over one, and what happens when the
// server closes one under a request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/blocking_request.h"
#include "testing/reserved_port.h"
#include "testing/scripted_server.h"
#include "text/code_page.h"

namespace qtf {
namespace {

using testing::ConnectionScript;
using testing::ScriptedReply;
using testing::ScriptedServer;

const ScriptedReply kOk = {{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}};
const ScriptedReply kNoReply = {};

struct Sent {
  Text status;
  Text page;
};

Sent send(const std::string& url, HttpMethod method = HttpMethod::kGet) {
  HttpResponse r = http_request({.url = url, .method = method, .body = method == HttpMethod::kPost ? "id=1" : ""});
  return {std::move(r.status_text), std::move(r.page)};
}

TEST(HttpRequestConnection, RequestsToOneSiteShareAConnection) {
  ScriptedServer server = ScriptedServer::kept_alive({{kOk, kOk, kOk}});
  for (HttpMethod method : {HttpMethod::kGet, HttpMethod::kPost, HttpMethod::kGet}) {
    EXPECT_EQ(send(server.url("/a"), method).page, "ok");
  }
  EXPECT_EQ(server.accepted_connections(), 1);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  // Reuse adds no line: the first and the last request are the same bytes.
  EXPECT_EQ(requests[2], requests[0]);
}

// A server that closes a kept connection after reading a request may have acted on it:
// the request fails as on a new connection and is not sent again.
TEST(HttpRequestConnection, RequestNeverSentTwice) {
  for (HttpMethod method : {HttpMethod::kPost, HttpMethod::kGet}) {
    SCOPED_TRACE(method == HttpMethod::kPost ? "post" : "get");
    // A second connection would answer a request sent again.
    ScriptedServer server = ScriptedServer::kept_alive({{kOk, kNoReply}, {kOk}});
    EXPECT_EQ(send(server.url("/a")).status, "200 OK");
    const Sent second = send(server.url("/b"), method);
    EXPECT_EQ(second.status, utf8_to_gbk("712 服务器未响应!"));
    EXPECT_EQ(second.page, "");
    std::vector<std::string> sent;
    for (const std::string& request : server.requests()) {
      if (!request.empty()) sent.push_back(request.substr(0, request.find(" HTTP/1.1")));
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"GET /a", std::string(method == HttpMethod::kPost ? "POST" : "GET") + " /b"}));
    // The next request finds its way again.
    ScriptedServer next({kOk});
    EXPECT_EQ(send(next.url("/c")).page, "ok");
  }
}

// Closed or refused connections leave nothing behind that spoils the next request.
TEST(HttpRequestConnection, ServerClosingOrRefusingDoesNotSpoilTheNext) {
  {
    SCOPED_TRACE("a server that closes every connection after its answer");
    ScriptedServer server({kOk, kOk, kOk});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(send(server.url("/a")).page, "ok");
    EXPECT_EQ(server.accepted_connections(), 3);
  }
  {
    SCOPED_TRACE("a refused connection, then a server");
    const ReservedPort nothing_listens;
    const std::string refused = "http://127.0.0.1:" + std::to_string(nothing_listens.port()) + "/";
    EXPECT_EQ(send(refused).status, utf8_to_gbk("711 发送请求失败!"));
    ScriptedServer server({kOk});
    EXPECT_EQ(send(server.url("/a")).page, "ok");
  }
}

}  // namespace
}  // namespace qtf
