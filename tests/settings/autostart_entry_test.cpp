// The autostart entry's text: what the session starts, how soon, and a program path that
// needs the quoting of desktop entries.
#include "settings/autostart_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace qtf {
namespace {

TEST(AutostartEntry, StartsTheProgramToTheTrayAfterAShortDelay) {
  EXPECT_EQ(autostart_entry("/usr/bin/qitongfang"),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=\xE6\xA0\x96\xE6\xA1\x90\xE5\x9D\x8A\xE6\x8A\xA2\xE5\x8D\x95\xE7\xA8\x8B\xE5\xBA\x8F\n"  // 栖桐坊抢单程序
            "Exec=/usr/bin/qitongfang --autostart\n"
            "TryExec=/usr/bin/qitongfang\n"
            "Icon=qitongfang\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n"
            "X-GNOME-Autostart-Delay=10\n");
}

TEST(AutostartEntry, APathWithReservedCharactersIsQuoted) {
  struct Case {
    const char* name;
    std::string path;
    std::string exec;     // the Exec line's program, as written in the file
    std::string try_exec;
  } cases[] = {
      {"a blank", "/home/w/my apps/qitongfang", "\"/home/w/my apps/qitongfang\"", "/home/w/my apps/qitongfang"},
      {"a dollar and a quote", "/opt/a$b\"c/qitongfang", "\"/opt/a\\\\$b\\\\\"c/qitongfang\"", "/opt/a$b\"c/qitongfang"},
      {"a backslash", "/opt/a\\b/qitongfang", "\"/opt/a\\\\\\\\b/qitongfang\"", "/opt/a\\\\b/qitongfang"},
      {"a percent sign, no quotes", "/opt/100%/qitongfang", "/opt/100%%/qitongfang", "/opt/100%/qitongfang"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string entry = autostart_entry(c.path);
    EXPECT_NE(entry.find("\nExec=" + c.exec + " --autostart\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nTryExec=" + c.try_exec + "\n"), std::string::npos) << entry;
  }
}

}  // namespace
}  // namespace qtf
