#include "tasks/hall/hall_page.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "page_fixtures.h"
#include "site_fixture.h"
#include "site_pages.h"
#include "tasks/hall/task_hall.h"

namespace qtf {
namespace {

using Kind = HallPageKind;

// Gives failure messages words instead of numbers. expect_page compares the returned pointers, so
// equal kinds must go on returning the same literal.
const char* kind_name(Kind kind) {
  switch (kind) {
    case Kind::kHallWithRows: return "hall with rows";
    case Kind::kEmptyHall: return "empty hall";
    case Kind::kLoginPage: return "login page";
    case Kind::kOtherPage: return "other page";
  }
  return "?";
}

void expect_page(const HallPage& read, const HallPage& expected) {
  EXPECT_EQ(kind_name(read.kind), kind_name(expected.kind));
  EXPECT_EQ(read.title, expected.title);
}

TEST(ReadHallPage, TellsAnEmptyHallFromPagesInItsPlace) {
  const Text hall_title = gbk("任务大厅 - 栖桐坊");
  // It has no rows and no password field, and its title is not the hall's usual one, so only the
  // learnt title can make it an empty hall.
  const Text renamed = "<html><head><title>" + gbk("接单中心") + "</title></head><body><ul></ul></body></html>";
  struct Case {
    const char* name;
    Text page;
    Text known_title;
    HallPage expected;
  };
  // Rows decide first, even under the title x with y learnt. Without rows, a password field in
  // either letter case means the login page, and the hall's usual title or the learnt one means an
  // empty hall. The rest is another page, as is one whose title is never closed, since that title
  // reads as empty.
  const std::vector<Case> cases = {
      {"the hall with rows", sim::task_hall_page({{"17", "12.00", "3.50"}}, sim::PageCharset::kGbkDeclaredGb2312), "",
       {Kind::kHallWithRows, hall_title}},
      {"rows make the hall whatever its title", "<title>x</title>" + task_piece("17", "12.00", "3.50"), "y",
       {Kind::kHallWithRows, "x"}},
      {"the hall without rows, nothing learnt yet", sim::task_hall_page({}, sim::PageCharset::kGbkDeclaredGb2312), "",
       {Kind::kEmptyHall, hall_title}},
      {"the hall without rows, its title learnt", sim::task_hall_page({}, sim::PageCharset::kGbkDeclaredGb2312),
       hall_title, {Kind::kEmptyHall, hall_title}},
      {"a hall that names itself after another title was learnt",
       sim::task_hall_page({}, sim::PageCharset::kGbkDeclaredGb2312), gbk("接单中心"), {Kind::kEmptyHall, hall_title}},
      {"a renamed hall, its title learnt with rows", renamed, gbk("接单中心"), {Kind::kEmptyHall, gbk("接单中心")}},
      {"the login page", sim::login_page(""), hall_title, {Kind::kLoginPage, gbk("会员登录 - 栖桐坊")}},
      {"a login form in capitals", "<TITLE>Sign in</TITLE><INPUT TYPE=PASSWORD NAME=p>", hall_title,
       {Kind::kLoginPage, "Sign in"}},
      {"a verification page", sim::verification_page(), hall_title, {Kind::kOtherPage, gbk("安全验证")}},
      {"a verification page before any hall was learnt", sim::verification_page(), "",
       {Kind::kOtherPage, gbk("安全验证")}},
      {"a maintenance notice", sim::maintenance_page(), hall_title, {Kind::kOtherPage, gbk("系统维护")}},
      {"an error page sent with 200",
       "<html><head><title>500 - " + gbk("内部服务器错误") + "</title></head><body></body></html>", hall_title,
       {Kind::kOtherPage, "500 - " + gbk("内部服务器错误")}},
      {"an empty body", "", hall_title, {Kind::kOtherPage, ""}},
      {"a page without a title", "<html><body><script>location.href='/verify';</script></body></html>",
       hall_title, {Kind::kOtherPage, ""}},
      {"a title never closed", "<html><head><title>" + gbk("任务大厅"), hall_title, {Kind::kOtherPage, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row count is taken from the same text, because a count from another page would change
    // the verdict.
    expect_page(read_hall_page(c.page, task_rows_from_page(c.page).size(), c.known_title), c.expected);
  }
}

TEST(PageTitle, FoldsBlanksAndCutsLongTitlesAtACharacter) {
  // 40 characters of two bytes each make 80 bytes, over the 64 that a title may have.
  const Text forty = [] {
    Text text;
    for (int i = 0; i < 40; ++i) text += gbk("验");
    return text;
  }();
  struct Case {
    const char* name;
    Text page;
    Text title;
  };
  // The limit includes the two-byte ellipsis: 80 bytes are cut to 62 and end at 64. With "a" in
  // front, a cut at 62 would split a character, so 61 bytes stay and the title ends at 63.
  const std::vector<Case> cases = {
      {"blanks, tabs and line ends folded and trimmed",
       "<TITLE>\r\n  " + gbk("安全") + "\t\t" + gbk("验证") + "  \r\n</TITLE>", gbk("安全") + " " + gbk("验证")},
      {"full-width blanks at the ends trimmed", "<title>" + gbk("　安全验证　") + "</title>", gbk("安全验证")},
      {"attributes on the element", "<title id=\"t\">" + gbk("系统维护") + "</title>", gbk("系统维护")},
      {"the first title only", "<title>a</title><title>b</title>", "a"},
      {"an empty title", "<title>  </title>", ""},
      {"64 bytes kept whole", "<title>" + forty.substr(0, 64) + "</title>", forty.substr(0, 64)},
      {"two-byte characters cut whole, with an ellipsis", "<title>" + forty + "</title>",
       forty.substr(0, 62) + gbk("…")},
      {"an odd cut leaves no half character", "<title>a" + forty + "</title>", "a" + forty.substr(0, 60) + gbk("…")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Text title = page_title(c.page);
    EXPECT_EQ(title, c.title);
    EXPECT_LE(title.size(), kLongestPageTitle);
  }
}

// The pages as the hall request really brings them: through the request routine, decoded,
// on the clipboard, with the rows it read.
class HallPageSiteTest : public TaskSiteTest {
 protected:
  // The hall request's answer from a service set up by scenario.
  Answer hall_answer(const std::function<void(sim::Scenario&)>& scenario) {
    sim::Scenario changed;
    scenario(changed);
    sim.set_scenario(changed);
    return run(fetch_task_hall(session));
  }
};

TEST_F(HallPageSiteTest, TheHallRequestsPagesReadAsWhatTheyAre) {
  struct Case {
    const char* name;
    std::function<void(sim::Scenario&)> scenario;
    HallPage expected;
  };
  const Text hall_title = gbk("任务大厅 - 栖桐坊");
  const std::vector<sim::SimTask> tasks = {{"17", "12.00", "3.50"}};
  const std::vector<Case> cases = {
      {"the hall with rows", [&](sim::Scenario& s) { s.tasks = tasks; }, {Kind::kHallWithRows, hall_title}},
      {"the hall in UTF-8 with rows",
       [&](sim::Scenario& s) {
         s.tasks = tasks;
         s.charset = sim::PageCharset::kUtf8Declared;
       },
       {Kind::kHallWithRows, hall_title}},
      {"the empty hall", [](sim::Scenario&) {}, {Kind::kEmptyHall, hall_title}},
      {"the empty hall in UTF-8", [](sim::Scenario& s) { s.charset = sim::PageCharset::kUtf8Declared; },
       {Kind::kEmptyHall, hall_title}},
      {"the session is gone", [](sim::Scenario& s) { s.session_expired = true; },
       {Kind::kLoginPage, gbk("会员登录 - 栖桐坊")}},
      {"a verification page in the hall's place",
       [](sim::Scenario& s) {
         s.fault = sim::Fault::kStandIn;
         s.stand_in = {.page = sim::StandInPage::kVerification};
       },
       {Kind::kOtherPage, gbk("安全验证")}},
      {"a maintenance notice in the hall's place",
       [](sim::Scenario& s) {
         s.fault = sim::Fault::kStandIn;
         s.stand_in = {.page = sim::StandInPage::kMaintenance};
       },
       {Kind::kOtherPage, gbk("系统维护")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Answer hall = hall_answer(c.scenario);
    EXPECT_EQ(hall_failure(hall), "");  // the service answered
    expect_page(read_hall_page(hall.page, task_rows_from_page(hall.page).size(), hall_title), c.expected);
  }
}

// Only the hall, with rows or without, replaces the list; whatever else the request brings
// leaves the last hall read in it.
TEST_F(HallPageSiteTest, OnlyTheHallIsTheHall) {
  struct Case {
    const char* name;
    std::function<void(sim::Scenario&)> scenario;
    bool hall;
  };
  const auto fault = [](sim::Fault fault, sim::StandIn stand_in = {}) {
    return [=](sim::Scenario& s) {
      s.fault = fault;
      s.fault_path = "/member/taskHall/";
      s.stand_in = stand_in;
    };
  };
  const std::vector<Case> cases = {
      {"the hall with rows", [](sim::Scenario& s) { s.tasks = {{"17", "12.00", "3.50"}}; }, true},
      {"the empty hall", [](sim::Scenario&) {}, true},
      {"a server error", fault(sim::Fault::kStatus500), false},
      {"a reset connection", fault(sim::Fault::kReset), false},
      {"a slow-down", fault(sim::Fault::kStandIn, {.status = 429, .retry_after = "1"}), false},
      {"a verification page", fault(sim::Fault::kStandIn, {.page = sim::StandInPage::kVerification}), false},
      {"the login page", [](sim::Scenario& s) { s.session_expired = true; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Answer hall = hall_answer(c.scenario);
    EXPECT_EQ(answer_is_hall(hall, task_rows_from_page(hall.page).size(), ""), c.hall);
  }
}

// A maintenance notice is told apart from a page that may need the worker by its title.
TEST(MaintenancePage, ByTheWordsOfItsTitle) {
  struct Case {
    const char* title;  // UTF-8
    bool maintenance;
  };
  const Case cases[] = {
      {"系统维护", true},
      {"栖桐坊 - 服务器升级中，请稍后访问", true},
      {"Site Maintenance", true},
      {"安全验证", false},
      {"请输入验证码", false},
      {"500 - 内部服务器错误", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(maintenance_page(gbk(c.title)), c.maintenance);
  }
}

}  // namespace
}  // namespace qtf
