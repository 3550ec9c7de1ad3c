// The push URLs in the settings file: splitting, saving beside the filter keys, and the
// file's mode once it holds them.
#include "settings/push_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "settings/filter_settings.h"
#include "settings/settings_file.h"
#include "testing/file_mode.h"
#include "testing/temp_dir.h"

namespace qtf {
namespace {

namespace fs = std::filesystem;

// Stands before the push section in several cases and must come out of every save there byte for
// byte.
const std::string kFilterLines = "[shaixuan]\r\nje1=10\r\nje2=20\r\nyj=3\r\npl=1\r\n";

// The path is made from the folder, so dir_ has to be declared before path_.
class PushSettings : public ::testing::Test {
 protected:

  TempDir dir_;
  const std::string path_ = settings_file_path(dir_.path());
};

// What the worker types is kept byte for byte: characters of code page 936 as they are,
// every other one percent-encoded, never "?".
TEST(PushUrlsFromUtf8, KeepsWhatCodePage936CannotHoldPercentEncoded) {
  struct Case {
    const char* name;
    const char* utf8;
    // Code page 936 bytes, while the input is UTF-8: E4 B8 BB becomes D6 F7. An emoji's four UTF-8
    // bytes become %F0%9F%98%80. A percent sign already typed is left alone, so %20 does not turn
    // into %2520.
    Text expected;
  } cases[] = {
      {"ASCII as it is", "json://127.0.0.1:9/push?a=%20&b=?", "json://127.0.0.1:9/push?a=%20&b=?"},
      {"Chinese in code page 936", "ntfy://\xE4\xB8\xBB\xE9\xA2\x98", "ntfy://\xD6\xF7\xCC\xE2"},  // 主题
      {"an emoji", "ntfy://topic/\xF0\x9F\x98\x80", "ntfy://topic/%F0%9F%98%80"},
      {"a character GBK lacks between two it holds", "a\xE4\xB8\xBB\xE2\x82\xA9\xE4\xB8\xBB",
       "a\xD6\xF7%E2%82%A9\xD6\xF7"},  // 主₩主
      {"full-width space still separates", "a://1\xE3\x80\x80" "b://2", "a://1\xA1\xA1" "b://2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(push_urls_from_utf8(c.utf8), c.expected);
  }
}

// Blanks, tabs and the full-width space, bytes A1 A1, separate URLs, and a run of them leaves no
// empty entry. The text has to be walked by whole characters: in B0 A1 A1 A2 the middle two bytes
// look like a full-width space but belong to two different characters, so a plain byte search
// would cut there.
TEST_F(PushSettings, Reading) {
  struct Case {
    const char* name;
    std::string file;
    TextArray expected;
  } cases[] = {
      {"several URLs", "[tuisong]\r\nurl=bark://key@host ntfy://topic json://127.0.0.1:9/push\r\n",
       {"bark://key@host", "ntfy://topic", "json://127.0.0.1:9/push"}},
      {"runs of blanks, tabs and full-width spaces", "[tuisong]\r\nurl=\ta://1  \t b://2\xA1\xA1" "c://3\xA1\xA1\r\n",
       {"a://1", "b://2", "c://3"}},
      {"two-byte characters around 0xA1 0xA1 stay whole", "[tuisong]\r\nurl=x\xB0\xA1\xA1\xA2y z\r\n",
       {"x\xB0\xA1\xA1\xA2y", "z"}},
      {"section and key ignore case", "[TuiSong]\r\nURL=a://1\r\n", {"a://1"}},
      {"empty value", "[tuisong]\r\nurl=\r\n", {}},
      {"only blanks", "[tuisong]\r\nurl=\xA1\xA1\t\r\n", {}},
      {"no key", kFilterLines, {}},
  };
  // Asked before the loop, whose first case creates the file.
  EXPECT_EQ(read_push_urls(path_), TextArray{}) << "missing file";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.write("pz.ini", c.file);
    EXPECT_EQ(read_push_urls(path_), c.expected);
  }
}

// Tested on the splitter itself, because a value in the settings file ends at its line break and
// could not carry one.
TEST(PushUrls, LineBreaksSeparateLikeBlanks) {
  EXPECT_EQ(split_push_urls("a://1\r\nb://2\n\nc://3 "), (TextArray{"a://1", "b://2", "c://3"}));
}

// Saving URLs sets the mode to 0600, whether the file is new or was 0644. Saving an empty list
// leaves the mode as it was, 0640 here, and keeps the key with an empty value.
TEST_F(PushSettings, SavingKeepsTheFilterKeysAndMakesTheFilePrivate) {
  struct Case {
    const char* name;
    std::string before;  // empty: no file
    // Not used when before is empty, as there is no file to set it on.
    unsigned mode_before;
    TextArray urls;
    std::string after;
    unsigned mode_after;
  } cases[] = {
      {"new file", "", 0, {"a://1", "b://2"}, "[tuisong]\r\nurl=a://1 b://2\r\n", 0600},
      {"readable file with the filter keys", kFilterLines, 0644, {"bark://secret@host"},
       kFilterLines + "[tuisong]\r\nurl=bark://secret@host\r\n", 0600},
      {"URLs replaced", kFilterLines + "[tuisong]\r\nurl=old://1\r\n", 0644, {"new://2"},
       kFilterLines + "[tuisong]\r\nurl=new://2\r\n", 0600},
      {"no URLs keep the mode", kFilterLines + "[tuisong]\r\nurl=old://1\r\n", 0640, {},
       kFilterLines + "[tuisong]\r\nurl=\r\n", 0640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes away both the text and the mode left by the case before.
    fs::remove(path_);
    if (!c.before.empty()) {
      dir_.write("pz.ini", c.before);
      ::chmod(path_.c_str(), c.mode_before);
    }
    ASSERT_TRUE(save_push_urls(path_, c.urls));
    EXPECT_EQ(dir_.read("pz.ini"), c.after);
    EXPECT_EQ(file_mode(path_), c.mode_after);
    EXPECT_EQ(read_push_urls(path_), c.urls);
  }
}

// A filter save rewrites the same file, so it must hand on the private mode and the push section.
// Starting from 0644 shows that 0600 came from saving the URLs and outlived the save after it.
TEST_F(PushSettings, FilterSavesLaterKeepTheFilePrivate) {
  dir_.write("pz.ini", kFilterLines);
  ::chmod(path_.c_str(), 0644);
  ASSERT_TRUE(save_push_urls(path_, {"bark://secret@host"}));
  save_filter_setting(path_, "je1", "15");
  EXPECT_EQ(file_mode(path_), 0600u);
  EXPECT_EQ(read_push_urls(path_), TextArray{"bark://secret@host"});
}

// The folder is missing, so the save must say so and leave no file behind.
TEST_F(PushSettings, FailedSaveWritesNothing) {
  const std::string missing = dir_.file("missing/pz.ini");
  EXPECT_FALSE(save_push_urls(missing, {"a://1"}));
  EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
}  // namespace qtf
