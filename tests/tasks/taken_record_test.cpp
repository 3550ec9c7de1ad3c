// The taken-task record: its line format and appends that never leave half a line.
#include "tasks/grab/taken_record.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "page_fixtures.h"
#include "testing/scoped_environment.h"

namespace qtf {
namespace {

namespace fs = std::filesystem;

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class TakenRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qtf_record_test_XXXXXX";
    // mkdtemp writes the generated name over the X characters, so the pattern has to be a writable
    // array and is copied to dir_ only after the call has succeeded.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_;
};

TEST(TakenRecordLine, LocalTimeAndUtf8FieldsSeparatedByTabs) {
  struct Case {
    const char* name;
    const char* time_zone;
    TakenTask task;
    std::string expected;
  };
  // 86400 seconds is exactly one day after the epoch. In a POSIX TZ value the sign counts
  // westwards, so CST-8 lies eight hours east of UTC and the same moment reads 08:00:00+0800. A
  // tab, carriage return or newline inside a field becomes one blank each, which keeps a record at
  // five fields on one line.
  const Case cases[] = {
      {"plain", "UTC0", {"17", "12.00", "3.50", "buyer-b"}, "1970-01-02T00:00:00+0000\t17\t12.00\t3.50\tbuyer-b\n"},
      {"local time with its offset", "CST-8", {"17", "12.00", "3.50", "b"}, "1970-01-02T08:00:00+0800\t17\t12.00\t3.50\tb\n"},
      {"code page 936 label", "UTC0", {"5", "1", "2", gbk("淘宝买号-阿坊")},
       "1970-01-02T00:00:00+0000\t5\t1\t2\t淘宝买号-阿坊\n"},
      {"separators inside a field", "UTC0", {"5", "1", "2", "a\tb\r\nc"}, "1970-01-02T00:00:00+0000\t5\t1\t2\ta b  c\n"},
      {"empty buyer", "UTC0", {"5", "1", "2", ""}, "1970-01-02T00:00:00+0000\t5\t1\t2\t\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected text depends on the local zone, so TZ has to be in place before the line is
    // formatted.
    const ScopedEnvironment zone("TZ", c.time_zone);
    EXPECT_EQ(taken_record_line(c.task, 86400), c.expected);
  }
}

TEST_F(TakenRecordTest, EachTaskAddsALineAfterTheEarlierOnes) {
  // Neither directory below dir_ exists yet, so the first call has to create both.
  const std::string path = dir_ + "/state/qitongfang/taken.log";
  ASSERT_TRUE(record_taken_task(path, {"1", "12", "5", "a"}, 0));
  ASSERT_TRUE(record_taken_task(path, {"2", "13", "6", "b"}, 60));
  EXPECT_EQ(file_text(path), taken_record_line({"1", "12", "5", "a"}, 0) + taken_record_line({"2", "13", "6", "b"}, 60));
  // The mask drops the file type and special bits; what remains must be exactly 0600.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(TakenRecordTest, UnwritablePlacesReportFailure) {
  // A plain file standing where the path needs a directory makes the open fail even for root,
  // which a permission bit would not.
  std::ofstream(dir_ + "/file") << "x";
  EXPECT_FALSE(record_taken_task("", {"1", "2", "3", "a"}, 0));
  EXPECT_FALSE(record_taken_task(dir_ + "/file/taken.log", {"1", "2", "3", "a"}, 0));
  EXPECT_FALSE(append_whole_line(dir_, "a directory\n"));
}

// A file size limit stands in for a full disk: the write stops part way or at once,
// and the file keeps exactly its earlier lines.
TEST_F(TakenRecordTest, AWriteCutShortLeavesOnlyTheEarlierLines) {
  const std::string path = dir_ + "/taken.log";
  const std::string earlier = "earlier line\n";
  ASSERT_TRUE(append_whole_line(path, earlier));

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write returns an error that the code under test can handle.
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  // The earlier line is 13 bytes long, so the limits are 13 and 18. With 13 no byte fits; with 18
  // five bytes of the new line can reach the file and have to be removed again.
  for (const rlim_t room : {rlim_t{0}, rlim_t{5}}) {
    SCOPED_TRACE(room);
    rlimit limit = saved;
    limit.rlim_cur = earlier.size() + room;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The limit holds for the whole process, so the result is kept and the limit lifted before any
    // expectation can write output of its own.
    const bool appended = append_whole_line(path, "a line longer than the room left\n");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(appended);
    EXPECT_EQ(file_text(path), earlier);
  }
  std::signal(SIGXFSZ, previous_handler);

  // After both failures the file must still accept a line, starting right behind the earlier one.
  ASSERT_TRUE(append_whole_line(path, "next\n"));
  EXPECT_EQ(file_text(path), earlier + "next\n");
}

}  // namespace
}  // namespace qtf
