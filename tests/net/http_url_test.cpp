#include "net/http_url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qtf {
namespace {

TEST(SplitHttpUrl, PartsOfAcceptedUrls) {
  struct Row {
    std::string url;
    bool secure;
    std::string host;
    int port;
    std::string object_path, request_url;
  };
  const std::vector<Row> rows = {
      {"http://www.x.com/member/", false, "www.x.com", 80, "/member/", "http://www.x.com:80/member/"},
      {"https://www.x.com", true, "www.x.com", 443, "/", "https://www.x.com:443/"},
      {"HTTP://www.x.com:8080/a?b=1&c=2", false, "www.x.com", 8080, "/a?b=1&c=2", "http://www.x.com:8080/a?b=1&c=2"},
      // An empty path drops the query.
      {"http://www.x.com?page=2", false, "www.x.com", 80, "/", "http://www.x.com:80/"},
      {"http://www.x.com:81#top", false, "www.x.com", 81, "/", "http://www.x.com:81/"},
      {"http://user:secret@www.x.com/a", false, "www.x.com", 80, "/a", "http://www.x.com:80/a"},
      {"http://[::1]:8080/a", false, "::1", 8080, "/a", "http://[::1]:8080/a"},
      {"http://[::1]/", false, "::1", 80, "/", "http://[::1]:80/"},
      {"http://x/a b?c=d e\tf", false, "x", 80, "/a b?c=d e\tf", "http://x:80/a%20b?c=d%20e%09f"},
      // An empty port is the scheme's.
      {"http://x:/a", false, "x", 80, "/a", "http://x:80/a"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.url);
    const auto url = split_http_url(row.url);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->secure, row.secure);
    EXPECT_EQ(url->host, row.host);
    EXPECT_EQ(url->port, row.port);
    EXPECT_EQ(url->object_path, row.object_path);
    EXPECT_EQ(request_url(*url), row.request_url);
  }
}

TEST(SplitHttpUrl, RejectedUrls) {
  for (const std::string url : {"", "www.x.com/a", "ftp://www.x.com/", "http:/www.x.com/", "http://", "http:///a",
                                "http://:80/", "http://x:0/", "http://x:65536/", "http://x:8o/",
                                "http://[::1/", "http://[::1]x/"}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(split_http_url(url).has_value());
  }
}

TEST(SameOrigin, SchemeHostAndPort) {
  struct Row {
    std::string a, b;
    bool same;
  };
  const std::vector<Row> rows = {
      {"http://www.x.com/a", "http://WWW.X.COM:80/b?c", true},
      {"http://www.x.com/", "http://other.x.com/", false},
      {"http://www.x.com/", "https://www.x.com/", false},
      {"http://www.x.com/", "http://www.x.com:8080/", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.a + " " + row.b);
    EXPECT_EQ(same_origin(*split_http_url(row.a), *split_http_url(row.b)), row.same);
  }
}

}  // namespace
}  // namespace qtf
