// The exact bytes http_request puts on the wire, checked against a scripted server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/blocking_request.h"
#include "testing/scripted_server.h"
#include "text/code_page.h"

namespace qtf {
namespace {

using testing::ScriptedServer;
using testing::with_port;

const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// The default lines, in the order they are appended.
const std::string kUserAgent =
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n";
const std::string kAccept = "Accept: text/html, application/xhtml+xml, */*\r\n";
const std::string kAcceptEncoding = "Accept-Encoding: gzip, deflate\r\n";
const std::string kAcceptLanguage = "Accept-Language: zh-cn\r\n";
const std::string kContentType = "Content-Type: application/x-www-form-urlencoded\r\n";
const std::string kCacheControl = "Cache-Control: no-cache\r\n";
const std::string kDefaults = kUserAgent + kAccept + kAcceptEncoding + kAcceptLanguage + kContentType + kCacheControl;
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
      {"head", {.url = "/a", .method = HttpMethod::kHead}, false, "", "HEAD /a HTTP/1.1\r\n" + kHost + kDefaults + "\r\n"},
      {"put",
       {.url = "/a", .method = HttpMethod::kPut, .body = "v=1"}, false, "",
       "PUT /a HTTP/1.1\r\n" + kHost + kDefaults + "Content-Length: 3\r\n\r\nv=1"},
      {"empty path with query requests the root", {.url = "?x=1"}, false, "",
       "GET / HTTP/1.1\r\n" + kHost + kDefaults + "\r\n"},
      {"path with query", {.url = "/a?x=1"}, false, "", "GET /a?x=1 HTTP/1.1\r\n" + kHost + kDefaults + "\r\n"},
      {"blanks escaped", {.url = "/a b?x=1 2"}, false, "", "GET /a%20b?x=1%202 HTTP/1.1\r\n" + kHost + kDefaults + "\r\n"},
      {"lower-case user-agent suppresses the default",
       {.url = "/a", .request_headers = "user-agent: mine\r\n"}, false, "",
       "GET /a HTTP/1.1\r\n" + kHost + "user-agent: mine\r\n" + kAccept + kAcceptEncoding + kAcceptLanguage +
           kContentType + kCacheControl + "\r\n"},
      {"lower-case content-type is replaced in place by the default",
       {.url = "/a", .request_headers = "content-type: text/plain\r\nReferer: r\r\n"}, false, "",
       "GET /a HTTP/1.1\r\n" + kHost + kContentType + "Referer: r\r\n" + kUserAgent + kAccept + kAcceptEncoding +
           kAcceptLanguage + kCacheControl + "\r\n"},
      {"a later caller line replaces an earlier one",
       {.url = "/a", .request_headers = "X-A: 1\r\nX-B: 2\r\nx-a: 3\r\n"}, false, "",
       "GET /a HTTP/1.1\r\n" + kHost + "x-a: 3\r\nX-B: 2\r\n" + kDefaults + "\r\n"},
      {"a caller's own accept-encoding keeps the default out",
       {.url = "/a", .request_headers = "accept-encoding: identity\r\n"}, false, "",
       "GET /a HTTP/1.1\r\n" + kHost + "accept-encoding: identity\r\n" + kUserAgent + kAccept + kAcceptLanguage +
           kContentType + kCacheControl + "\r\n"},
      {"probe inside another header keeps the default out",
       {.url = "/a", .request_headers = "X-User-Agent: probe\r\n"}, false, "",
       "GET /a HTTP/1.1\r\n" + kHost + "X-User-Agent: probe\r\n" + kAccept + kAcceptEncoding + kAcceptLanguage +
           kContentType + kCacheControl + "\r\n"},
      {"no accept line at all when the probe hides in another header",
       {.url = "/a", .request_headers = "X-Accept: none\r\n"}, false, "",
       "GET /a HTTP/1.1\r\n" + kHost + "X-Accept: none\r\n" + kUserAgent + kAcceptEncoding + kAcceptLanguage +
           kContentType + kCacheControl + "\r\n"},
      {"no content type on a post when the probe hides in another header",
       {.url = "/a", .method = HttpMethod::kPost, .body = "k=v", .request_headers = "X-Content-Type: none\r\n"}, false, "",
       "POST /a HTTP/1.1\r\n" + kHost + "X-Content-Type: none\r\n" + kUserAgent + kAccept + kAcceptEncoding +
           kAcceptLanguage + kCacheControl + "Content-Length: 3\r\n\r\nk=v"},
      {"last caller line without CR LF joins the first default",
       {.url = "/a", .request_headers = "Referer: http://x/"}, false, "",
       "GET /a HTTP/1.1\r\n" + kHost + "Referer: http://x/" + kUserAgent + kAccept + kAcceptEncoding +
           kAcceptLanguage + kContentType + kCacheControl + "\r\n"},
      {"caller cookie line wins over the cookie text",
       {.url = "/a", .request_headers = "Cookie: mine=1\r\n"}, true, "a=1",
       "GET /a HTTP/1.1\r\n" + kHost + "Cookie: mine=1\r\n" + kDefaults + "\r\n"},
      {"server credentials",
       {.url = "/a", .user = "u", .password = "p"}, false, "",
       "GET /a HTTP/1.1\r\n" + kHost + "Authorization: Basic dTpw\r\n" + kDefaults + "\r\n"},
      {"a user without password sends no credentials",
       {.url = "/a", .user = "u"}, false, "", "GET /a HTTP/1.1\r\n" + kHost + kDefaults + "\r\n"},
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

// Caller lines that cannot go out as headers stop the request before anything is sent.
TEST(HttpRequestWire, HeaderBlockThatCannotBeSent) {
  for (const std::string headers : {"no colon here\r\n", ": no name\r\n", "X-A: 1\nX-Injected: 2\r\n",
                                    "X-A: 1\rX-Injected: 2\r\n"}) {
    SCOPED_TRACE(headers);
    ScriptedServer server({{{kOk}}});
    const HttpResponse r = http_request({.url = server.url("/a"), .request_headers = headers});
    EXPECT_EQ(r.status_text, utf8_to_gbk("710 设置协议头失败!"));
    EXPECT_EQ(r.page, "");
    EXPECT_TRUE(server.requests().empty());
  }
}

// Through a proxy the request line names the whole URL; the proxy's credentials go to it.
TEST(HttpRequestWire, ThroughProxy) {
  ScriptedServer proxy({{{kOk}}});
  const HttpResponse r = http_request({.url = "http://site.invalid/a?b=1",
                                       .proxy = "127.0.0.1:" + std::to_string(proxy.port()),
                                       .proxy_user = "pu",
                                       .proxy_password = "pp"});
  EXPECT_EQ(r.status_text, "200 OK");
  ASSERT_EQ(proxy.requests().size(), 1u);
  EXPECT_EQ(proxy.requests()[0], "GET http://site.invalid/a?b=1 HTTP/1.1\r\nHost: site.invalid\r\n"
                                 "Proxy-Authorization: Basic cHU6cHA=\r\n" + kDefaults + "\r\n");
}

}  // namespace
}  // namespace qtf
