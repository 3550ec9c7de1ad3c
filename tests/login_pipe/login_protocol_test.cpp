// The lines between the program and its login window: what each side writes, what it
// takes, and what it drops with an error.
#include "login_pipe/login_protocol.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "login_pipe/login_window_program.h"
#include "testing/temp_dir.h"

namespace qtf {
namespace {

using Kind = LoginMessageKind;

TEST(LoginProtocol, EncodesFieldsWithoutSpacesOrLineBreaks) {
  struct Case {
    const char* name;
    LoginMessage message;
    std::string line;
  };
  const Case cases[] = {
      {"open", {Kind::kOpen, {"http://www.localhost:18080", "a=1; b=2"}},
       "open http://www.localhost:18080 a=1;%20b=2\n"},
      {"open without cookies", {Kind::kOpen, {"http://x", ""}}, "open http://x \n"},
      {"captured", {Kind::kCaptured, {"ASP.NET_SessionId=x; qtf_user=bob; keep=1", "keep"}},
       "captured ASP.NET_SessionId=x;%20qtf_user=bob;%20keep=1 keep\n"},
      {"captured, nothing kept", {Kind::kCaptured, {"a=1", ""}}, "captured a=1 \n"},
      {"closed", {Kind::kClosed, {"ASP.NET_SessionId=x; keep=1", "keep"}}, "closed ASP.NET_SessionId=x;%20keep=1 keep\n"},
      {"closed with nothing captured", {Kind::kClosed, {"", ""}}, "closed  \n"},
      {"recall", {Kind::kRecall, {"http://www.localhost:18080"}}, "recall http://www.localhost:18080\n"},
      {"kept", {Kind::kKept, {"remember=1; keep=1", "remember; keep"}}, "kept remember=1;%20keep=1 remember;%20keep\n"},
      {"kept nothing", {Kind::kKept, {"", ""}}, "kept  \n"},
      {"failed", {Kind::kFailed, {}}, "failed\n"},
      // 栖桐 in code page 936 passes as it is; the percent sign, controls and DEL do not.
      {"succeeded", {Kind::kSucceeded, {"\xC6\xDC\xCD\xA9 100%\r\n\x7F"}},
       "succeeded \xC6\xDC\xCD\xA9%20100%25%0D%0A%7F\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(encode_login_message(c.message), c.line);
    std::string line = c.line;
    line.pop_back();
    const bool from_login_window =
        c.message.kind == Kind::kCaptured || c.message.kind == Kind::kClosed || c.message.kind == Kind::kKept;
    const DecodedMessage decoded = from_login_window ? decode_login_window_message(line) : decode_program_message(line);
    ASSERT_TRUE(decoded.message) << decoded.error;
    EXPECT_EQ(*decoded.message, c.message);
  }
}

TEST(LoginProtocol, DropsMalformedLinesWithAnError) {
  const std::string long_cookies(3000, 'c');
  struct Case {
    const char* line;
    bool from_program;  // else from the login window
  };
  const Case cases[] = {
      {"", true},
      {"hello", true},
      {"Open http://x a=1", true},                  // words are exact
      {"captured a=1 a", true},                      // the program never sends it
      {"open http://x a=1", false},                  // nor the login window these
      {"succeeded bob", false},
      {"open http://x", true},                       // a field missing
      {"open http://x a=1 b=2", true},               // one too many
      {"failed now", true},
      {"succeeded", true},
      {"captured", false},
      {"captured a=1", false},
      {"captured a=1%2 a", false},                     // cut escape
      {"captured a=1%zz a", false},                    // not hex
      {"captured a=1%0d a", false},                    // lower-case hex is not written
      {"captured a=1%0D%0AX-Injected:%201 a", false},  // a control byte in cookies
      {"captured a=1 a%0A", false},                    // and in the names
      {"closed a=1 a", true},                        // the program never sends it either
      {"closed", false},
      {"closed a=1%0D%0AX: a", false},
      {"open http://x%0A a=1", true},                // and in the site address
      {"recall", true},
      {"recall http://x a=1", true},
      {"recall http://x%0A", true},
      {"recall http://x", false},
      {"kept a=1 a", true},
      {"kept a=1", false},
      {"kept a=1%0D%0AX: a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const DecodedMessage decoded =
        c.from_program ? decode_program_message(c.line) : decode_login_window_message(c.line);
    EXPECT_FALSE(decoded.message);
    EXPECT_FALSE(decoded.error.empty());
  }
  // Cookies as long as a capture can never give.
  const DecodedMessage too_long = decode_login_window_message("captured " + long_cookies + " c");
  EXPECT_FALSE(too_long.message);
  EXPECT_NE(too_long.error.find("3000"), std::string::npos) << too_long.error;
  EXPECT_TRUE(decode_login_window_message("captured " + long_cookies.substr(1) + " c").message);
  EXPECT_FALSE(decode_login_window_message("captured c=1 " + long_cookies).message);
}

TEST(LineReader, CutsLinesAcrossReadsAndDropsOversizedOnesWhole) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    std::vector<std::string> lines;
    // Counts dropped lines, not reads: a line that stays too long over several reads is reported
    // once.
    std::size_t errors;
  };
  // The limit of 16 does not count the line feed: 16 characters and a line feed pass, 17 do not.
  const std::string at_limit(16, 'a');
  const std::string over_limit(17, 'b');
  const Case cases[] = {
      {"two lines in one read", {"one\ntwo\n"}, {"one", "two"}, 0},
      {"a line over three reads", {"o", "n", "e\n"}, {"one"}, 0},
      {"an unfinished line waits", {"one\ntw"}, {"one"}, 0},
      {"empty line", {"\n"}, {""}, 0},
      {"at the limit", {at_limit + "\n"}, {at_limit}, 0},
      {"over the limit, then a good line", {over_limit + "\nok\n"}, {"ok"}, 1},
      {"over the limit across reads", {over_limit.substr(0, 10), over_limit.substr(10), "xxxx", "\nok\n"}, {"ok"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One reader serves all reads of a case, since it has to remember an unfinished line, or that
    // it is dropping one. With 10 + 7 characters the second read passes the limit, "xxxx" is
    // swallowed, and the next line feed ends the dropping, so "ok" comes through.
    LineReader reader(16);
    std::vector<std::string> lines, errors;
    for (const std::string& read : c.reads)
      for (std::string& line : reader.take(read, errors)) lines.push_back(std::move(line));
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(errors.size(), c.errors);
  }
}

TEST(LoginWindowProgram, BesideTheProgramWhenExecutableElseInstalled) {
  TempDir dir;
  const std::string beside = dir.file(std::string(kLoginWindowProgramName));
  // Nothing has been written to the directory yet, so the installed path is the answer.
  EXPECT_EQ(login_window_program(dir.path(), "/usr/libexec/qitongfang"), "/usr/libexec/qitongfang/qitongfang-login");
  dir.write(std::string(kLoginWindowProgramName), "#!/bin/sh\n");
  ::chmod(beside.c_str(), 0644);
  // The file now exists but has no execute bit, and mere presence must not be enough to choose it.
  EXPECT_EQ(login_window_program(dir.path(), "/usr/libexec/qitongfang"), "/usr/libexec/qitongfang/qitongfang-login");
  ::chmod(beside.c_str(), 0755);
  EXPECT_EQ(login_window_program(dir.path(), "/usr/libexec/qitongfang"), beside);
}

}  // namespace
}  // namespace qtf
