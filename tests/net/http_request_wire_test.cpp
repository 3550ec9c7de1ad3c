// The exact bytes http_request puts on the wire, checked against a scripted server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/blocking_request.h"
#include "testing/default_request_headers.h"
#include "testing/scoped_environment.h"
#include "testing/scripted_server.h"

namespace qtf {
namespace {

using testing::ScriptedServer;
using testing::with_port;

const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

const std::string kDefaults = default_header_block();
const std::string kHost = "Host: 127.0.0.1:{port}\r\n";

struct WireRow {
  std::string name;
  HttpRequestParams params;  // url holds the path; cookie_text is cookie when has_cookie
  bool has_cookie = false;
  std::string cookie;
  std::string expected;      // "{port}" stands for the server's port
};

TEST(HttpRequestWire, RequestBytes) {
  const std::string big_body(2 * 1024 * 1024, 'x');
  std::vector<WireRow> rows = {
      {"get", {.url = "/a"}, false, "", "GET /a HTTP/1.1\r\n" + kHost + kDefaults + "\r\n"},
      {"get with cookie text",
       {.url = "/a"}, true, "a=1; b=2",
       "GET /a HTTP/1.1\r\n" + kHost + kDefaults + "Cookie: a=1; b=2\r\n\r\n"},
      {"empty cookie text adds no line", {.url = "/a"}, true, "", "GET /a HTTP/1.1\r\n" + kHost + kDefaults + "\r\n"},
      {"post",
       {.url = "/Ajax/Task.ashx", .method = HttpMethod::kPost, .body = "id=17&op=check"}, false, "",
       "POST /Ajax/Task.ashx HTTP/1.1\r\n" + kHost + kDefaults + "Content-Length: 14\r\n\r\nid=17&op=check"},
      {"post without body",
       {.url = "/a", .method = HttpMethod::kPost}, false, "",
       "POST /a HTTP/1.1\r\n" + kHost + kDefaults + "Content-Length: 0\r\n\r\n"},
      {"large post waits for no 100-continue",
       {.url = "/a", .method = HttpMethod::kPost, .body = big_body}, false, "",
       "POST /a HTTP/1.1\r\n" + kHost + kDefaults + "Content-Length: 2097152\r\n\r\n" + big_body},
      {"empty path with query requests the root", {.url = "?x=1"}, false, "",
       "GET / HTTP/1.1\r\n" + kHost + kDefaults + "\r\n"},
      {"path with query", {.url = "/a?x=1"}, false, "", "GET /a?x=1 HTTP/1.1\r\n" + kHost + kDefaults + "\r\n"},
      {"blanks escaped", {.url = "/a b?x=1 2"}, false, "", "GET /a%20b?x=1%202 HTTP/1.1\r\n" + kHost + kDefaults + "\r\n"},
  };
  for (WireRow& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedServer server({{{kOk}}});
    row.params.url = server.url(row.params.url);
    if (row.has_cookie) row.params.cookie_text = row.cookie;
    EXPECT_EQ(http_request(row.params).status_text, "200 OK");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], with_port(row.expected, server.port()));
  }
}

// A proxy named in the environment, as a desktop may set one, is not followed: the bytes
// go to the site as ever.
TEST(HttpRequestWire, DirectWhateverProxyTheEnvironmentNames) {
  ScriptedServer site({{{kOk}}});
  ScriptedServer proxy({{{kOk}}});
  const std::string proxy_url = "http://127.0.0.1:" + std::to_string(proxy.port());
  const ScopedEnvironment http_proxy("http_proxy", proxy_url);
  const ScopedEnvironment all_proxy("ALL_PROXY", proxy_url);
  const ScopedEnvironment no_exceptions("no_proxy", std::nullopt);
  const ScopedEnvironment no_exceptions_either("NO_PROXY", std::nullopt);
  EXPECT_EQ(http_request({.url = site.url("/a")}).status_text, "200 OK");
  ASSERT_EQ(site.requests().size(), 1u);
  EXPECT_EQ(site.requests()[0], with_port("GET /a HTTP/1.1\r\n" + kHost + kDefaults + "\r\n", site.port()));
  EXPECT_TRUE(proxy.requests().empty());
}

}  // namespace
}  // namespace qtf
