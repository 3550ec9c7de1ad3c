// What http_request makes of each answer, and which error text each failing phase gives.
#include "testing/blocking_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "compressed_body.h"
#include "testing/reserved_port.h"
#include "testing/scripted_server.h"
#include "text/code_page.h"

namespace qtf {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::compressed;
using testing::kGzipForm;
using testing::kRawDeflateForm;
using testing::kZlibForm;
using testing::ScriptedReply;
using testing::ScriptedServer;

// The response, and how long it took to come.
struct Outcome : HttpResponse {
  // Zero until run() fills it in; the braces in run() initialize just the response part.
  Clock::duration elapsed{};
};

// Times the whole blocking call, from before connecting until the result is there. The steady
// clock keeps changes of the system time out of the limits that the time-out tests check.
Outcome run(const HttpRequestParams& params) {
  const auto start = Clock::now();
  Outcome out{http_request(params)};
  out.elapsed = Clock::now() - start;
  return out;
}

TEST(HttpRequestAnswer, HeaderLinesCookiesAndLocation) {
  // Mixes spellings of the header names and repeats Location, once without a blank after the
  // colon. The status is 200, so no Location is followed and the last one can be read from the
  // result.
  const std::string head =
      "HTTP/1.1 200 OK\r\nset-cookie: a=1; path=/\r\nSET-COOKIE: b=deleted\r\nlocation: /first\r\n"
      "Location:/no-blank\r\nLocation: /second\r\nContent-Length: 2\r\n\r\n";
  ScriptedServer server({{{head + "ok"}}});
  const Outcome out = run({.url = server.url("/"), .cookie_text = "b=2; c = 3"});

  EXPECT_EQ(out.status_text, "200 OK");
  EXPECT_EQ(out.status_code, 200);
  // Set-Cookie names are rewritten to one spelling, whatever the server wrote, while other lines
  // such as "location:" stay as they came.
  EXPECT_EQ(out.headers,
            "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=deleted\r\nlocation: /first\r\n"
            "Location:/no-blank\r\nLocation: /second\r\nContent-Length: 2\r\n\r\n");
  EXPECT_EQ(out.location, "/second");
  // The answer's pairs go first; b is deleted; the merge leaves the answer's text without blanks.
  EXPECT_EQ(out.cookie_text, "a=1; c=3");
  // The two fields hold the same pairs without attributes such as path, and differ in the
  // separator: "; " here, a bare ";" in cookies. Here b=deleted is still listed, although the
  // merge has used it to remove b.
  EXPECT_EQ(out.merged_cookies, "a=1; b=deleted");
  EXPECT_EQ(out.cookies, "a=1;b=deleted");
  EXPECT_EQ(out.page, "ok");
  EXPECT_EQ(out.body, "ok");
}

// Three cases of an optional field. Given, even as an empty string, it is a session to be updated;
// left out, nothing is merged and the answer's cookies are merely reported.
TEST(HttpRequestAnswer, CookieTextGivenOrNot) {
  const std::string reply = "HTTP/1.1 200 OK\r\nSet-Cookie: n=1\r\nContent-Length: 0\r\n\r\n";
  {
    SCOPED_TRACE("given and empty: the answer's cookies are merged in");
    ScriptedServer server({{{reply}}});
    const Outcome out = run({.url = server.url("/"), .cookie_text = ""});
    EXPECT_EQ(out.cookie_text, "n=1");
    EXPECT_EQ(out.cookies, "n=1");
  }
  {
    SCOPED_TRACE("given, answer sets none: rewritten in the merged form");
    ScriptedServer server({{{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"}}});
    // The text is normalized even without new cookies: blanks around names and values go, the
    // second a=1 is dropped, and the pairs are joined by "; ".
    EXPECT_EQ(run({.url = server.url("/"), .cookie_text = "a = 1 ;b=2;a=1"}).cookie_text, "a=1; b=2");
  }
  {
    SCOPED_TRACE("not given: the cookies are reported only");
    ScriptedServer server({{{reply}}});
    const Outcome out = run({.url = server.url("/")});
    EXPECT_EQ(out.cookies, "n=1");
    EXPECT_EQ(out.merged_cookies, "");
    EXPECT_EQ(out.cookie_text, "");
  }
}

// A control byte in a cookie would break the Cookie line or add lines of its own: such
// pairs are neither merged from an answer nor sent.
TEST(HttpRequestAnswer, CookiePairsWithControlBytes) {
  const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
  {
    SCOPED_TRACE("set by an answer");
    // The first cookie has a bare CR inside its line, the second a tab in its value. Both are
    // dropped as whole pairs, so of the three just good=1 reaches the session.
    ScriptedServer server({{{"HTTP/1.1 200 OK\r\nSet-Cookie: evil=1\rX-Evil: 2\r\nSet-Cookie: tab=a\tb\r\n"
                             "Set-Cookie: good=1; path=/\r\nContent-Length: 0\r\n\r\n"}},
                           {{ok}}});
    const Text session = run({.url = server.url("/"), .cookie_text = "s=1"}).cookie_text;
    EXPECT_EQ(session, "good=1; s=1");
    // Sends the merged text back to the same server, which shows that what the merge returns can
    // be used as the next request's cookies.
    const Outcome next = run({.url = server.url("/"), .cookie_text = session});
    EXPECT_EQ(next.status_text, "200 OK");
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_NE(server.requests()[1].find("\r\nCookie: good=1; s=1\r\n"), std::string::npos);
  }
  struct Row {
    std::string name, session, cookie_line;
  };
  // The text is cut at semicolons first, and a pair with a control byte is then left out whole. In
  // the first row "a=1\r\nX-Evil: 2" is one such pair, so b=2 and c=3 remain. If no pair remains,
  // there is no Cookie line at all, not an empty one.
  const std::vector<Row> rows = {
      {"CR LF in the caller's text", "a=1\r\nX-Evil: 2; b=2; c=3", "Cookie: b=2; c=3\r\n"},
      {"a delete byte", "a=1; b=\x7f; c=3", "Cookie: a=1; c=3\r\n"},
      {"nothing left", "a=\r1", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedServer server({{{ok}}});
    const Outcome out = run({.url = server.url("/"), .cookie_text = row.session});
    EXPECT_EQ(out.status_text, "200 OK");
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string request = server.requests()[0];
    EXPECT_EQ(request.find("X-Evil"), std::string::npos);
    const auto cookie_at = request.find("Cookie: ");
    // Takes the line from "Cookie: " up to and including its CR LF, hence the 2 added to the end
    // position. A request without the line counts as an empty string, which is what the last row
    // expects.
    EXPECT_EQ(cookie_at == std::string::npos ? "" : request.substr(cookie_at, request.find("\r\n", cookie_at) + 2 - cookie_at),
              row.cookie_line);
  }
}

TEST(HttpRequestAnswer, BodiesAndStatusLines) {
  const std::string utf8_page = "<html><head><meta charset=\"utf-8\"></head><p>\xE4\xBD\xA0\xE5\xA5\xBD</p></html>";
  struct Row {
    std::string name;
    std::string reply;
    HttpMethod method;
    std::string status, result, body, headers;
  };
  const std::vector<Row> rows = {
      {"not found is an ordinary answer", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", HttpMethod::kGet,
       "404 Not Found", "gone", "gone", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\n"},
      {"server error is an ordinary answer", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 3\r\n\r\nerr",
       HttpMethod::kGet, "500 Internal Server Error", "err", "err", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 3\r\n\r\n"},
      {"zero byte: the text stops, the bytes go on", std::string("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nab\0cd", 43),
       HttpMethod::kGet, "200 OK", "ab", std::string("ab\0cd", 5), "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n"},
      {"utf-8 page decoded",
       "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(utf8_page.size()) + "\r\n\r\n" + utf8_page, HttpMethod::kGet, "200 OK",
       utf8_to_gbk(utf8_page), utf8_page,
       "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(utf8_page.size()) + "\r\n\r\n"},
      {"bare line feeds become CR LF", "HTTP/1.1 200 OK\nX-A: 1\nContent-Length: 1\n\nz", HttpMethod::kGet, "200 OK", "z", "z",
       "HTTP/1.1 200 OK\r\nX-A: 1\r\nContent-Length: 1\r\n\r\n"},
      {"chunked body", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n", HttpMethod::kGet,
       "200 OK", "abcde", "abcde", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"},
      {"interim answer dropped", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nz", HttpMethod::kPost,
       "200 OK", "z", "z", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n"},
      {"status line without reason", "HTTP/1.1 204\r\n\r\n", HttpMethod::kGet, "204", "", "", "HTTP/1.1 204\r\n\r\n"},
      {"body until the server closes", "HTTP/1.0 200 OK\r\n\r\nuntil close", HttpMethod::kGet, "200 OK", "until close",
       "until close", "HTTP/1.0 200 OK\r\n\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedServer server({{{row.reply}}});
    const Outcome out = run({.url = server.url("/"), .method = row.method});
    EXPECT_EQ(out.status_text, row.status);
    EXPECT_EQ(out.page, row.result);
    EXPECT_EQ(out.body, row.body);
    EXPECT_EQ(out.headers, row.headers);
  }
}

// A gzip or deflate body is decoded before the cookie, charset and text steps; any other
// coding passes through. A body that does not decode gives nothing, as a read error.
TEST(HttpRequestAnswer, CompressedBodies) {
  const std::string utf8_page = "<html><head><meta charset=\"utf-8\"></head><p>\xE4\xBD\xA0\xE5\xA5\xBD</p></html>";
  const std::string gzip_page = compressed(utf8_page, kGzipForm);
  const std::string gzip_word = compressed("page", kGzipForm);
  // All of the data, without the stream's 8-byte trailer.
  const std::string gzip_without_end = gzip_word.substr(0, gzip_word.size() - 8);
  const auto answer = [](const std::string& coding, const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Encoding: " + coding + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
  };
  struct Row {
    std::string name;
    std::string reply;
    std::string status_utf8, result, body;
  };
  const std::string k713 = "713 读取数据失败!";
  const std::vector<Row> rows = {
      {"gzip", answer("gzip", gzip_page), "200 OK", utf8_to_gbk(utf8_page), utf8_page},
      {"x-gzip in capitals", answer(" X-GZIP ", gzip_word), "200 OK", "page", "page"},
      {"deflate", answer("deflate", compressed("page", kZlibForm)), "200 OK", "page", "page"},
      {"deflate without its zlib header", answer("deflate", compressed("page", kRawDeflateForm)), "200 OK", "page", "page"},
      {"identity", answer("identity", "page"), "200 OK", "page", "page"},
      {"another coding passes through", answer("br", "page"), "200 OK", "page", "page"},
      {"cut off by the server", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 100\r\n\r\n" + gzip_without_end,
       "200 OK", "page", "page"},
      {"corrupt", answer("gzip", "page"), k713, "", ""},
      {"whole answer, stream unfinished", answer("gzip", gzip_without_end), k713, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedServer server({{{row.reply}}});
    const Outcome out = run({.url = server.url("/")});
    EXPECT_EQ(out.status_text, utf8_to_gbk(row.status_utf8));
    EXPECT_EQ(out.page, row.result);
    EXPECT_EQ(out.body, row.body);
    EXPECT_EQ(out.headers.empty(), row.status_utf8 != "200 OK") << "an answer not decoded gives no headers either";
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_NE(server.requests()[0].find("\r\nAccept-Encoding: gzip, deflate\r\n"), std::string::npos);
  }
}

// 50 MiB lies below the size at which answers are refused, so the body must arrive complete and
// unchanged.
TEST(HttpRequestAnswer, LargeBodyReadWhole) {
  const std::size_t size = 50u * 1024 * 1024;
  std::string body(size, 'a');
  // One different byte in the middle reveals blocks that are lost, doubled or out of place, which
  // a body of equal letters would hide.
  body[size / 2] = 'm';
  ScriptedServer server({{{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n" + body}}});
  const Outcome out = run({.url = server.url("/")});
  EXPECT_EQ(out.status_text, "200 OK");
  EXPECT_EQ(out.body.size(), size);
  // Compared as a plain condition, because EXPECT_EQ would print both 50 MiB strings on failure.
  EXPECT_TRUE(out.body == body);
  EXPECT_EQ(out.page.size(), size);
}

// Where the request fails decides the error text, and libcurl's reason gives the cause. A
// body that breaks after complete headers still gives the status line and the bytes read.
TEST(HttpRequestFailure, ErrorTextByPhase) {
  // Says where the row's request goes. The URL is put together inside the loop, since the ports
  // are not known when the table is built.
  enum class Target { kScripted, kScriptedOverTls, kNothingListening, kFullQueue, kGivenUrl };
  struct Row {
    std::string name;
    Target target;
    std::vector<ScriptedReply> replies;
    std::string url;  // for kGivenUrl
    int timeout_seconds;
    std::string status_utf8, result;
    bool headers_set;
    // Left empty, it is still compared: the row then expects no cause at all, as with URLs that
    // are rejected before libcurl has anything to report.
    std::string cause_utf8 = "";  // libcurl's cause, in words
  };
  const std::string k701 = "701 解析URL地址失败!", k711 = "711 发送请求失败!", k712 = "712 服务器未响应!";
  const std::string cut_body = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc";
  // The phases in order: 701 for a URL that cannot be used, before any connection; 711 until the
  // connection stands, TLS handshake included; 712 from then until the headers are complete. After
  // that the answer counts as "200 OK" with the bytes read, whether the body was cut off or
  // stalled. So "headers cut short" gives 712, while "body cut short" gives "abc".
  const std::vector<Row> rows = {
      {"no scheme", Target::kGivenUrl, {}, "www.localhost/a", 0, k701, "", false},
      {"other scheme", Target::kGivenUrl, {}, "ftp://127.0.0.1/a", 0, k701, "", false},
      {"empty url", Target::kGivenUrl, {}, "", 0, k701, "", false},
      {"port out of range", Target::kGivenUrl, {}, "http://127.0.0.1:70000/", 0, k701, "", false},
      {"no host", Target::kGivenUrl, {}, "http:///a", 0, k701, "", false},
      {"connection refused", Target::kNothingListening, {}, "", 0, k711, "", false, "连接被拒绝"},
      {"connect time-out", Target::kFullQueue, {}, "", 1, k711, "", false, "超时"},
      {"TLS handshake with a plain server", Target::kScriptedOverTls, {{{"HTTP/1.1 200 OK\r\n\r\n"}}}, "", 2, k711, "",
       false, "安全连接失败"},
      {"empty reply", Target::kScripted, {{}}, "", 0, k712, "", false, "服务器未返回数据"},
      {"garbage instead of a status line", Target::kScripted, {{{"hello there\r\n\r\n"}}}, "", 0, k712, "", false,
       "不支持的协议"},
      {"headers cut short", Target::kScripted, {{{"HTTP/1.1 200 OK\r\nContent-Le"}}}, "", 0, k712, "", false},
      {"silence before the headers", Target::kScripted, {{{"", 6s}}}, "", 1, k712, "", false, "超时"},
      {"body cut short", Target::kScripted, {{{cut_body}}}, "", 0, "200 OK", "abc", true},
      {"body stalls", Target::kScripted, {{{cut_body, 6s}}}, "", 1, "200 OK", "abc", true},
  };
  const ReservedPort nothing_listens;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedServer server(row.replies);
    // Filled only in the row that needs it. It is declared outside the switch so that the listener
    // lives until the request is over; inside the case it would be gone before run() connects.
    std::optional<testing::FullListener> full;
    HttpRequestParams params{.timeout_seconds = row.timeout_seconds};
    switch (row.target) {
      case Target::kScripted: params.url = server.url("/"); break;
      // The server speaks plain HTTP, so the https scheme makes the handshake fail after the TCP
      // connection has succeeded.
      case Target::kScriptedOverTls: params.url = "https://127.0.0.1:" + std::to_string(server.port()) + "/"; break;
      case Target::kNothingListening: params.url = "http://127.0.0.1:" + std::to_string(nothing_listens.port()) + "/"; break;
      case Target::kFullQueue:
        full.emplace();
        params.url = "http://127.0.0.1:" + std::to_string(full->port()) + "/";
        break;
      case Target::kGivenUrl: params.url = row.url; break;
    }
    params.cookie_text = "s=1";
    const Outcome out = run(params);
    EXPECT_EQ(out.status_text, utf8_to_gbk(row.status_utf8));
    EXPECT_EQ(gbk_to_utf8(out.failure_cause), row.cause_utf8);
    EXPECT_EQ(out.page, row.result);
    EXPECT_EQ(!out.headers.empty(), row.headers_set);
    // The number is 0 when no complete headers came, so callers can tell a failed request from any
    // HTTP status.
    EXPECT_EQ(out.status_code, row.headers_set ? 200 : 0);
    EXPECT_FALSE(out.location.has_value());
    // No reply here sets a cookie, so the session must come back as given, even from a request
    // that failed.
    EXPECT_EQ(out.cookie_text, "s=1");
    // A time-out ends the wait long before the server's silence does.
    EXPECT_LT(out.elapsed, 4s);
  }
}

// Every request ends: a silent server after one time-out, a trickling one after a
// time-out that brought less than 1 KiB, any other after ten time-outs in all.
TEST(HttpRequestTimeout, EndsWaitsNotFlowingTransfers) {
  const std::string k712 = utf8_to_gbk("712 服务器未响应!");
  // Announces far more than any script below sends, so a body after this head never completes and
  // a limit has to end the request.
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n";
  // One piece is 2 KiB, twice what a time-out must bring. Sent every 400 or 600 ms, it puts at
  // least one piece into each second.
  const std::string kib2(2048, 'k');
  struct Row {
    std::string name;
    ScriptedReply reply;
    std::string status;
    // Zero means not checked: where a limit ends the transfer, the number of bytes depends on
    // timing.
    std::size_t body_bytes;
    Clock::duration at_least, below;
  };
  // A piece is its text, the pause after it and how often it is sent. With a time-out of one
  // second, "b" every 200 ms brings about 5 bytes per second and is ended, though its script would
  // run for 8 s. Four pieces of 2 KiB at 600 ms take about 3 s, longer than the time-out, and
  // still arrive whole: 8192 bytes. The last script would run for 16 s and is ended at ten
  // time-outs, 10 s.
  const std::vector<Row> rows = {
      {"silence before the headers", {{"", 6s}}, k712, 0, 1s, 2500ms},
      {"header lines trickle", {{"HTTP/1.1 200 OK\r\n", 200ms}, {"X-Slow: 1\r\n", 200ms, 40}}, k712, 0, 1s, 2500ms},
      {"body trickles", {{head, 200ms}, {"b", 200ms, 40}}, "200 OK", 0, 1s, 2500ms},
      {"body flows slowly but steadily", {{"HTTP/1.1 200 OK\r\nContent-Length: 8192\r\n\r\n", 600ms}, {kib2, 600ms, 4}},
       "200 OK", 8192, 2s, 4s},
      {"body flows steadily for longer than ten time-outs", {{head, 400ms}, {kib2, 400ms, 40}}, "200 OK", 0, 10s, 11s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedServer server({row.reply});
    const Outcome out = run({.url = server.url("/"), .timeout_seconds = 1});
    EXPECT_EQ(out.status_text, row.status);
    if (row.body_bytes > 0) {
      EXPECT_EQ(out.body.size(), row.body_bytes);
    }
    // The lower bound matters as much as the upper: a request that ends too soon has given up on a
    // server that still had time.
    EXPECT_GE(out.elapsed, row.at_least);
    EXPECT_LT(out.elapsed, row.below);
  }
}

// An answer too large to hold ends the request early, with nothing of it.
TEST(HttpRequestLimits, OversizedAnswersAreRefused) {
  const std::string mib(1024 * 1024, 'x');
  // The chunk size is hexadecimal: 100000 is 1048576, exactly the length of mib. A wrong size
  // would make the answer fail as malformed instead of as too large.
  std::string chunk = "100000\r\n" + mib + "\r\n";
  // 9 bytes of name, 1000 of value and CR LF make 1011 bytes; 5000 such lines come to about 5 MB
  // of headers.
  const std::string header_line = "X-Flood: " + std::string(1000, 'h') + "\r\n";
  // 129 times 1 MiB of zeros, just past the 128 MB limit once decoded, but small on the wire. The
  // limit must therefore hold for the decoded bytes and not for Content-Length alone.
  const std::string bomb = compressed(std::string(1024 * 1024, '\0'), kGzipForm, 129);
  struct Row {
    std::string name;
    ScriptedReply reply;
    std::string status_utf8;
    Clock::duration below;
  };
  // The endless bodies would reach 200 MiB, well past the limit. The row with two terabytes sends
  // 3 bytes and then stays silent for 6 s; its bound of 4 s shows that the announced length alone
  // ends the request. Endless header lines give 712 and not 713, because the headers never become
  // complete.
  const std::vector<Row> rows = {
      {"endless body", {{"HTTP/1.0 200 OK\r\n\r\n"}, {mib, 0ms, 200}}, "713 读取数据失败!", 60s},
      {"endless chunked body", {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"}, {chunk, 0ms, 200}},
       "713 读取数据失败!", 60s},
      {"two terabytes announced, none of them read",
       {{"HTTP/1.1 200 OK\r\nContent-Length: 2199023255552\r\n\r\nabc", 6s}}, "713 读取数据失败!", 4s},
      {"endless header lines", {{"HTTP/1.1 200 OK\r\n"}, {header_line, 0ms, 5000}}, "712 服务器未响应!", 60s},
      {"a small gzip body that decodes to more than 128 MB",
       {{"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) + "\r\n\r\n" + bomb}},
       "713 读取数据失败!", 60s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedServer server({row.reply});
    const Outcome out = run({.url = server.url("/"), .cookie_text = "s=1"});
    EXPECT_EQ(out.status_text, utf8_to_gbk(row.status_utf8));
    EXPECT_EQ(out.page, "");
    // Unlike a body cut short, an answer that is too large does not keep its headers or the part
    // already read, so a caller cannot take a fragment for the page.
    EXPECT_EQ(out.headers, "");
    EXPECT_EQ(out.body, "");
    // The session survives a refused answer unchanged, so the caller can go on with it.
    EXPECT_EQ(out.cookie_text, "s=1");
    EXPECT_LT(out.elapsed, row.below);
  }
}

}  // namespace
}  // namespace qtf
