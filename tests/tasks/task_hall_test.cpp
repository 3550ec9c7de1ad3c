#include "tasks/hall/task_hall.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "testing/memory_task_window.h"
#include "page_fixtures.h"
#include "site_fixture.h"
#include "tasks/hosting/task_workflow.h"

namespace qtf {
namespace {

using Fields = std::array<Text, 4>;  // row_number, task_id, price, reward

// Reduces rows to the scraped fields so that whole pages compare in one expectation. The status is
// checked here instead, because a fresh row has had no grab and must carry none.
std::vector<Fields> fields_of(const std::vector<TaskRow>& rows) {
  std::vector<Fields> fields;
  for (const TaskRow& row : rows) {
    EXPECT_EQ(row.status, "") << "row " << row.row_number;
    fields.push_back({row.row_number, row.task_id, row.price, row.reward});
  }
  return fields;
}

TEST(TaskRowsFromPage, ScrapesPiecesInPageOrder) {
  const Text head = "<html><head><title>" + gbk("任务大厅") + "</title></head><body>";
  struct Case {
    const char* name;
    Text page;
    std::vector<Fields> expected;
  };
  // A piece becomes a row only when a closed price is found in it, and numbers are given to rows,
  // not pieces: with the price of 17 empty, 18 becomes row 1. The text before the first task is
  // searched as well, so a price there yields row 1 without id or reward and moves task 17 to row
  // 2. A missing id or reward leaves its field empty but keeps the row.
  const std::vector<Case> cases = {
      {"three tasks",
       head + task_piece("17", "12.00", "3.50") + task_piece("18", "9", "1") + task_piece("19", "20", "0.5"),
       {{"1", "17", "12.00", "3.50"}, {"2", "18", "9", "1"}, {"3", "19", "20", "0.5"}}},
      {"price markers in the head make a row",
       "<b class=\"c_f6 f16\">5</b>" + task_piece("17", "12.00", "3.50"),
       {{"1", "", "5", ""}, {"2", "17", "12.00", "3.50"}}},
      {"empty price: no row and no gap in the numbering",
       head + task_piece("17", "", "3.50") + task_piece("18", "9", "1"),
       {{"1", "18", "9", "1"}}},
      {"price without a closing tag: no row",
       head + "task-title<b class=\"c_f6 f16\">12 <b class=\"c_f0 f16\">" + task_piece("18", "9", "1"),
       {{"1", "18", "9", "1"}}},
      {"no RobTask and no reward: empty id and reward",
       head + "task-title\"><b class=\"c_f6 f16\">7.5</b>",
       {{"1", "", "7.5", ""}}},
      {"reward before price, blanks kept, first occurrence only",
       head + "task-title <b class=\"c_f0 f16\"> 2 </b><b class=\"c_f6 f16\">" + gbk("１２") +
           "</b>RobTask( 33 )RobTask(34)<b class=\"c_f6 f16\">99</b>",
       {{"1", " 33 ", gbk("１２"), " 2 "}}},
      {"markers are case-sensitive",
       head + "task-title<b class=\"C_F6 f16\">1</b><B class=\"c_f6 f16\">2</B>",
       {}},
      {"login page instead of the task hall",
       "<html><form action=\"/login\">" + gbk("用户名") + "</form></html>",
       {}},
      {"empty page", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fields_of(task_rows_from_page(c.page)), c.expected);
  }
}

TEST(TaskRowsFromPage, NumbersPastNineAsPlainDigits) {
  Text page;
  // The ids run from 101 to 112. The tenth row is the first whose number needs two characters,
  // where a digit made by adding to '0' would go wrong.
  for (int i = 1; i <= 12; ++i) page += task_piece(std::to_string(100 + i), "10", "1");
  const std::vector<TaskRow> rows = task_rows_from_page(page);
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[8].row_number, "9");
  EXPECT_EQ(rows[9].row_number, "10");
  EXPECT_EQ(rows[11].row_number, "12");
  EXPECT_EQ(rows[11].task_id, "112");
}

using RefreshTest = TaskSiteTest;

TEST_F(RefreshTest, ReplacesRowsWithTheHallAndPutsThePageOnTheClipboard) {
  use_tasks({{"17", "12.00", "3.50"}, {"18", "9", ""}});
  window.rows = {{"1", "old", "1", "1", "nolifang"}, {"2", "old", "2", "2", ""}};

  run(flow.refresh_clicked());

  const std::vector<MemoryTaskWindow::Row> expected = {{"1", "17", "12.00", "3.50", ""}, {"2", "18", "9", "", ""}};
  EXPECT_EQ(window.rows, expected);
  EXPECT_EQ(request_lines(), std::vector<std::string>{"GET /member/taskHall/"});
  const std::vector<sim::RecordedRequest> requests = sim.requests();
  ASSERT_EQ(requests.size(), 1u);
  expect_workflow_headers(requests[0], kSessionCookie);
  EXPECT_EQ(requests[0].body, "");
  EXPECT_EQ(window.clipboard_writes, 1);
  EXPECT_NE(window.clipboard.find("RobTask(17)"), std::string::npos);
}

TEST_F(RefreshTest, MergesTheCookiesTheHallSets) {
  sim.change_scenario([](sim::Scenario& s) { s.extra_header_lines = {"Set-Cookie: hall=1; path=/"}; });
  run(flow.refresh_clicked());
  run(flow.refresh_clicked());
  const std::vector<sim::RecordedRequest> requests = sim.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].header("Cookie"), kSessionCookie);
  EXPECT_EQ(requests[1].header("Cookie"), "hall=1; " + std::string(kSessionCookie));
}

TEST_F(RefreshTest, NoRowsWithoutTheHall) {
  struct Case {
    const char* name;
    sim::Fault fault;
    bool session_expired;
    bool page_on_clipboard;
  };
  const std::vector<Case> cases = {
      {"expired session: the login page", sim::Fault::kNone, true, true},
      {"connection refused", sim::Fault::kRefuse, false, false},
      {"nothing answered", sim::Fault::kEmptyReply, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    use_tasks({{"17", "12.00", "3.50"}});
    sim.change_scenario([&](sim::Scenario& s) {
      s.fault = c.fault;
      s.session_expired = c.session_expired;
    });
    window.rows = {{"1", "old", "1", "1", ""}};
    window.clipboard = "before";
    const int clipboard_writes = window.clipboard_writes;

    run(flow.refresh_clicked());

    EXPECT_TRUE(window.rows.empty());
    EXPECT_EQ(window.clipboard_writes, clipboard_writes + 1);
    EXPECT_EQ(!window.clipboard.empty(), c.page_on_clipboard) << window.clipboard;
  }
}

TEST_F(RefreshTest, LoginGateKeepsTheListAndSendsNothing) {
  session.set_lost(true);
  window.rows = {{"1", "17", "12.00", "3.50", ""}};
  const std::vector<MemoryTaskWindow::Row> before = window.rows;

  run(flow.refresh_clicked());

  EXPECT_EQ(window.login_refusals, 1);
  EXPECT_EQ(window.rows, before);
  EXPECT_TRUE(sim.requests().empty());
}

}  // namespace
}  // namespace qtf
