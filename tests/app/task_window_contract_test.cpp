// One contract for both task windows: the in-memory window that the workflow tests and
// benchmarks run on must behave as the window over the real widgets (offscreen).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <chrono>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/window/main_window.h"
#include "settings/profile_file.h"
#include "settings/settings.h"
#include "widgets/shown_text.h"
#include "widgets/system_texts.h"
#include "app/window/widget_task_window.h"
#include "testing/memory_task_window.h"
#include "testing/temp_dir.h"
#include "window_test_guard.h"

namespace qtf {
namespace {

class MemoryWindowUnderTest {
 public:
  TaskWindow& window() { return window_; }
  void set_box(FilterBox box, const Text& text) { window_.boxes[box] = text; }
  int login_refusals() const { return window_.login_refusals; }
  // The account shown as logged in; empty when the window asks for a login.
  Text shown_account() const {
    if (window_.shown_logins.empty() || !window_.shown_logins.back().logged_in()) return Text();
    return window_.shown_logins.back().account_name;
  }
  bool timer_running() const { return window_.timer_at.has_value(); }
  Text clipboard() const { return window_.clipboard; }
  int shown_rows() const { return static_cast<int>(window_.shown_rows.size()); }
  bool shown_rows_old() const { return window_.shown_rows_old; }
  Text saved_setting(std::string_view key) const {
    Text value;
    for (const auto& [saved_key, saved_value] : window_.saved_settings)
      if (saved_key == key) value = saved_value;
    return value;
  }

 private:
  MemoryTaskWindow window_;
};

class WidgetWindowUnderTest {
 public:
  TaskWindow& window() { return window_; }
  void set_box(FilterBox box, const Text& text) { filter_edit(main_, box).setText(shown_text(text)); }
  int login_refusals() const {
    return static_cast<int>(MessageBoxes::shown_texts().count(shown_text(kPleaseLogIn)));
  }
  Text shown_account() const {
    const Text caption = text_of(main_.login_button->text());
    return caption == kLoginPrompt ? Text() : caption;
  }
  bool timer_running() const { return main_.hosting_timer->isActive(); }
  Text clipboard() const { return text_of(QGuiApplication::clipboard()->text()); }
  int shown_rows() const { return main_.task_list->rowCount(); }
  bool shown_rows_old() const { return main_.task_list->old_rows_read_at().has_value(); }
  // As pz.ini holds it once written.
  Text saved_setting(std::string_view key) {
    settings_.flush();
    return profile_string(dir_.read("pz.ini"), "shaixuan", key);
  }

 private:
  WindowTestGuard guard_;
  TempDir dir_;
  MainWindow main_;
  Settings settings_{{.settings = dir_.file("pz.ini")}};
  WidgetTaskWindow window_{main_, system_clocks(), settings_};
};

template <typename UnderTest>
class TaskWindowContract : public ::testing::Test {
 protected:
  UnderTest under_test_;
  // Must stay below under_test_, since it is bound to a window inside that member.
  TaskWindow& window_ = under_test_.window();
};

using WindowKinds = ::testing::Types<MemoryWindowUnderTest, WidgetWindowUnderTest>;
struct WindowKindName {
  template <typename UnderTest>
  static std::string GetName(int) {
    // Gives readable suite names, such as TaskWindowContract/Memory, in place of type indexes.
    return std::is_same_v<UnderTest, MemoryWindowUnderTest> ? "Memory" : "Widget";
  }
};
TYPED_TEST_SUITE(TaskWindowContract, WindowKinds, WindowKindName);

TYPED_TEST(TaskWindowContract, CellsOfTwoRows) {
  struct Case {
    const char* name;
    int row;
    int column;
    Text written;
    Text read;  // what cell(row, column) gives afterwards
  };
  const std::vector<Case> cases = {
      {"status of the second row", 1, kStatusColumn, "\xB3\xC9\xB9\xA6", "\xB3\xC9\xB9\xA6"},  // 成功
      {"overwritten", 1, kStatusColumn, "\xCA\xA7\xB0\xDC", "\xCA\xA7\xB0\xDC"},                // 失败
      {"blanks kept", 0, kTaskIdColumn, " 17 ", " 17 "},
      {"row number column", 0, kRowNumberColumn, "9", "9"},
      {"row past the end ignored", 2, kPriceColumn, "x", ""},
      {"negative row ignored", -1, kPriceColumn, "x", ""},
      {"column past the end ignored", 0, kTaskColumnCount, "x", ""},
      {"negative column ignored", 0, -1, "x", ""},
  };
  TaskWindow& window = this->window_;
  window.append_row("1");
  window.append_row("2");
  EXPECT_EQ(window.cell(1, kRowNumberColumn), "2");
  EXPECT_EQ(window.cell(1, kPriceColumn), "") << "a new row's other columns are empty";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.set_cell(c.row, c.column, c.written);
    EXPECT_EQ(window.cell(c.row, c.column), c.read);
    EXPECT_EQ(window.row_count(), 2);
  }
  window.begin_rows();
  EXPECT_EQ(window.row_count(), 0);
  EXPECT_EQ(window.cell(0, kRowNumberColumn), "");
}

TYPED_TEST(TaskWindowContract, TheTimerIsArmedForATimeOrStopped) {
  const HostingClock::time_point now = system_clocks().now();
  struct Case {
    const char* name;
    std::optional<HostingClock::duration> armed_in;  // nullopt: stopped
  };
  const std::vector<Case> cases = {
      {"a second from now", std::chrono::seconds(1)},
      {"stopped", std::nullopt},
      {"a time gone by: fires at once", -std::chrono::seconds(5)},
      {"a year from now", std::chrono::hours(24 * 365)},
      {"stopped again", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.armed_in) {
      this->window_.arm_timer(now + *c.armed_in);
    } else {
      this->window_.stop_timer();
    }
    EXPECT_EQ(this->under_test_.timer_running(), c.armed_in.has_value());
  }
}

TYPED_TEST(TaskWindowContract, BoxTextsAsTyped) {
  struct Case {
    FilterBox box;
    Text text;
  };
  // The window neither trims nor parses: " 3 " keeps its blanks and a price with a unit behind it
  // comes back whole.
  const std::vector<Case> cases = {
      {FilterBox::kPriceLow, "10"},
      {FilterBox::kPriceHigh, "2.5\xD4\xAA"},  // 2.5元
      {FilterBox::kMinReward, " 3 "},
      {FilterBox::kPeriod, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.box));
    this->under_test_.set_box(c.box, c.text);
    EXPECT_EQ(this->window_.box_text(c.box), c.text);
  }
}

TYPED_TEST(TaskWindowContract, SettingsSavedAsGiven) {
  struct Case {
    std::string_view key;
    Text value;
  };
  // je1 comes twice, so its second save has to replace "10" with "12". "abc" is stored too, as
  // saving does not check for a number.
  const std::vector<Case> cases = {{"je1", "10"}, {"je2", "abc"}, {"yj", ""}, {"pl", "0.5"}, {"je1", "12"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    this->window_.save_filter_setting(c.key, c.value);
    EXPECT_EQ(this->under_test_.saved_setting(c.key), c.value);
  }
}

TYPED_TEST(TaskWindowContract, ClipboardAndTheAskForALogin) {
  this->window_.set_clipboard_text("<html>\xD6\xD0</html>");  // 中
  EXPECT_EQ(this->under_test_.clipboard(), "<html>\xD6\xD0</html>");

  // The zero before the call shows that the count of one comes from ask_for_login alone.
  EXPECT_EQ(this->under_test_.login_refusals(), 0);
  this->window_.ask_for_login();
  EXPECT_EQ(this->under_test_.login_refusals(), 1);
}

// The login shown follows the state it is given: the account while logged in, else a
// request to log in, also after a loss and back.
TYPED_TEST(TaskWindowContract, ShowsTheLoginStateItIsGiven) {
  struct Case {
    const char* name;
    LoginState login;
    Text shown_account;
  };
  // One window goes through these states in turn. The lost state still carries worker01, so the
  // name alone must not be taken for a login.
  const std::vector<Case> cases = {
      {"logged in", {.account_name = "worker01"}, "worker01"},
      {"session lost", {.account_name = "worker01", .lost = true}, ""},
      {"alive again", {.account_name = "worker01"}, "worker01"},
      {"another account", {.account_name = "\xB0\xA2\xB7\xBB"}, "\xB0\xA2\xB7\xBB"},  // 阿坊
      {"nobody", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    this->window_.show_login(c.login);
    EXPECT_EQ(this->under_test_.shown_account(), c.shown_account);
  }
}

TYPED_TEST(TaskWindowContract, AnUpdateShowsTheRebuiltListAndTheLastClipboardText) {
  TaskWindow& window = this->window_;
  window.begin_rows();
  window.append_row("1");
  window.append_row("2");
  window.set_clipboard_text("first");
  window.set_clipboard_text("last");
  window.show_update({});
  EXPECT_EQ(this->under_test_.shown_rows(), 2);
  EXPECT_EQ(this->under_test_.clipboard(), "last");
  EXPECT_EQ(window.cell(1, kRowNumberColumn), "2");
}

// The list shown stays while a read runs and is replaced at its end; a read that brought
// no hall keeps it, marked as old, and the next hall read makes it current again.
TYPED_TEST(TaskWindowContract, TheListStaysUntilReplacedAndIsKeptAsOldWhenTheHallDidNotCome) {
  TaskWindow& window = this->window_;
  const auto read = [&](std::vector<Text> captions, bool hall_came) {
    window.begin_rows();
    EXPECT_EQ(window.row_count(), 0) << "the workflow reads what it wrote since begin_rows";
    for (const Text& caption : captions) window.append_row(caption);
    if (!hall_came) window.keep_old_rows();
  };
  read({"1", "2", "3"}, true);
  window.show_update({});
  ASSERT_EQ(this->under_test_.shown_rows(), 3);

  struct Case {
    const char* name;
    std::vector<Text> captions;
    bool hall_came;
    int shown;  // rows on screen after the update
    bool old;
  };
  const std::vector<Case> cases = {
      {"a hall that did not come", {}, false, 3, true},
      {"again", {}, false, 3, true},
      {"a hall of two rows", {"1", "2"}, true, 2, false},
      {"an empty hall", {}, true, 0, false},
      {"no hall after an empty one: nothing to keep", {}, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = this->under_test_.shown_rows();
    read(c.captions, c.hall_came);
    EXPECT_EQ(this->under_test_.shown_rows(), before) << "nothing changes on screen during the read";
    window.show_update({});
    EXPECT_EQ(this->under_test_.shown_rows(), c.shown);
    EXPECT_EQ(this->under_test_.shown_rows_old(), c.old);
    EXPECT_EQ(window.row_count(), c.shown) << "after the update, the rows shown are read";
  }

  // An update without a read (hosting stopped) leaves the mark as it was.
  read({"1"}, true);
  window.show_update({});
  read({}, false);
  window.show_update({});
  window.show_update({.state = HostingState::kStoppedByWorker});
  EXPECT_TRUE(this->under_test_.shown_rows_old());
  EXPECT_EQ(window.cell(0, kRowNumberColumn), "1");
}

}  // namespace
}  // namespace qtf
