#include "net/http_response_scan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qtf {
namespace {

TEST(ScanResponseHeaders, StatusCookiesAndLocation) {
  struct Row {
    std::string name, headers;
    std::string status, cookies;
    std::optional<std::string> location;
  };
  const std::vector<Row> rows = {
      {"status and one cookie", "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\n\r\n", "200 OK", "a=1", std::nullopt},
      {"cookies in line order, any spelling", "HTTP/1.1 200 OK\r\nset-cookie: a=1\r\nSET-COOKIE: b=2; x\r\n\r\n",
       "200 OK", "a=1; b=2", std::nullopt},
      {"an empty pair keeps its place", "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie: ;path=/\r\nSet-Cookie: b=2\r\n",
       "200 OK", "a=1; ; b=2", std::nullopt},
      {"last location wins, any case, blank required",
       "HTTP/1.1 302 Found\r\nLocation: /a\r\nLOCATION: /b\r\nLocation:/c\r\nX-Location: /d\r\n\r\n", "302 Found",
       "", "/b"},
      {"empty location value", "HTTP/1.1 302 Found\r\nLocation: \r\n", "302 Found", "", ""},
      {"status up to the first CR LF", "HTTP/1.1 404 Not Found", "", "", std::nullopt},
      {"status line alone", "HTTP/1.1 404 Not Found\r\n", "404 Not Found", "", std::nullopt},
      {"line break right at byte 10", "HTTP/1.1 \r\n", "", "", std::nullopt},
      {"short block", "HTTP", "", "", std::nullopt},
      {"empty block", "", "", "", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ResponseHeaderScan scan = scan_response_headers(row.headers);
    EXPECT_EQ(scan.status_text, row.status);
    EXPECT_EQ(scan.cookies, row.cookies);
    EXPECT_EQ(scan.location, row.location);
  }
}

TEST(ScanResponseHeaders, RetryAfterValueAsSent) {
  struct Row {
    std::string name, headers, retry_after;
  };
  const std::vector<Row> rows = {
      {"none", "HTTP/1.1 503 Service Unavailable\r\n\r\n", ""},
      {"seconds", "HTTP/1.1 429 Too Many Requests\r\nRetry-After: 120\r\n\r\n", "120"},
      {"an HTTP date, kept whole", "HTTP/1.1 503 Service Unavailable\r\nRetry-After: Wed, 21 Oct 2015 07:28:00 GMT\r\n",
       "Wed, 21 Oct 2015 07:28:00 GMT"},
      {"any case, blanks and tabs around", "HTTP/1.1 429 x\r\nretry-AFTER:\t 5 \t\r\n\r\n", "5"},
      {"the last line wins", "HTTP/1.1 429 x\r\nRetry-After: 1\r\nRetry-After: 2\r\n\r\n", "2"},
      {"another header's name holding it", "HTTP/1.1 429 x\r\nX-Retry-After: 3\r\n\r\n", ""},
      {"empty value", "HTTP/1.1 429 x\r\nRetry-After: \r\n\r\n", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(scan_response_headers(row.headers).retry_after, row.retry_after);
  }
}

TEST(ScanResponseHeaders, SpellingRewrittenInTheBlock) {
  const ResponseHeaderScan scan =
      scan_response_headers("HTTP/1.1 200 OK\r\nset-COOKIE: a=1\r\nX-Note: about SET-cookie\r\n\r\n");
  EXPECT_EQ(scan.headers, "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nX-Note: about Set-Cookie\r\n\r\n");
}

}  // namespace
}  // namespace qtf
