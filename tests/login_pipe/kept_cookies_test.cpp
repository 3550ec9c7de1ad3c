// The login browser's cookie file read without the browser: a file laid out as the engine
// of Debian 12 writes it (its schema, version 17), in a folder of the test's own.
#include "login_pipe/kept_cookies.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "testing/temp_dir.h"

namespace qtf {
namespace {

// The engine's table, as its version 17 creates it.
constexpr const char* kSchema =
    "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
    "INSERT INTO meta VALUES('version', '17');"
    "CREATE TABLE cookies(creation_utc INTEGER NOT NULL,host_key TEXT NOT NULL,top_frame_site_key TEXT NOT NULL,"
    "name TEXT NOT NULL,value TEXT NOT NULL,encrypted_value BLOB NOT NULL,path TEXT NOT NULL,"
    "expires_utc INTEGER NOT NULL,is_secure INTEGER NOT NULL,is_httponly INTEGER NOT NULL,"
    "last_access_utc INTEGER NOT NULL,has_expires INTEGER NOT NULL,is_persistent INTEGER NOT NULL,"
    "priority INTEGER NOT NULL,samesite INTEGER NOT NULL,source_scheme INTEGER NOT NULL,source_port INTEGER NOT NULL,"
    "is_same_party INTEGER NOT NULL);";

// 2030-01-01 00:00:00 UTC, in the file's microseconds since 1601 and in milliseconds since 1970.
constexpr long long kExpiresInFile = 13537929600000000;
constexpr long long kExpiresMs = 1893456000000;

class KeptCookiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db_), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr), SQLITE_OK);
  }
  void TearDown() override { sqlite3_close(db_); }
  void add(long long created, const std::string& host, const std::string& name, const std::string& value,
           const std::string& encrypted = "", bool http_only = false) {
    const std::string sql = "INSERT INTO cookies VALUES(" + std::to_string(created) + ",'" + host + "','','" + name +
                            "','" + value + "',X'" + encrypted + "','/'," + std::to_string(kExpiresInFile) + ",0," +
                            (http_only ? "1" : "0") + ",0,1,1,1,0,1,80,0)";
    ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }

  TempDir dir_;
  const std::string path_ = dir_.file("Cookies");
  sqlite3* db_ = nullptr;
};

TEST_F(KeptCookiesTest, ReadsEveryClearCookieOldestFirst) {
  add(2, "www.localhost", "ASP.NET_SessionId", "test-session", "", true);
  add(1, ".localhost", "remember_me", "carol");
  add(3, "www.localhost", "sealed", "", "763130AB");  // encrypted: unreadable here
  add(4, "other.example", "elsewhere", "1");

  const CookieMirror kept = read_kept_cookies(path_);
  ASSERT_EQ(kept.cookies().size(), 3u);
  const BrowserCookie& session = kept.cookies()[1];
  EXPECT_EQ(session.name, "ASP.NET_SessionId");
  EXPECT_EQ(session.value, "test-session");
  EXPECT_EQ(session.domain, "www.localhost");
  EXPECT_EQ(session.path, "/");
  EXPECT_TRUE(session.http_only);
  EXPECT_EQ(session.expires_ms, kExpiresMs);

  const Text site = capture_site_cookies(kept, "www.localhost", "", kExpiresMs - 1000);
  EXPECT_EQ(site, "remember_me=carol; ASP.NET_SessionId=test-session") << "older first, the HttpOnly one too";
  EXPECT_EQ(kept_cookie_names(kept, site), "remember_me; ASP.NET_SessionId");
  EXPECT_EQ(capture_site_cookies(kept, "www.localhost", "", kExpiresMs + 1000), "") << "expired by then";
}

TEST_F(KeptCookiesTest, AFileThatIsNotTheStoresReadsAsNone) {
  EXPECT_TRUE(read_kept_cookies(dir_.file("missing")).cookies().empty());
  dir_.write("garbage", "not a database");
  EXPECT_TRUE(read_kept_cookies(dir_.file("garbage")).cookies().empty());
  ASSERT_EQ(sqlite3_exec(db_, "DROP TABLE cookies", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_TRUE(read_kept_cookies(path_).cookies().empty());
}

}  // namespace
}  // namespace qtf
