#include "tasks/hall/task_list_order.h"

#include <gtest/gtest.h>

#include <vector>

#include "page_fixtures.h"

namespace qtf {
namespace {

TEST(TaskListOrder, NumbersAsNumbersOtherTextsByBytesEqualRowsInHallOrder) {
  struct Case {
    const char* name;
    std::vector<Text> cells;
    SortOrder order;
    std::vector<int> expected;
  };
  // The expected values are old indices in their new order: 10, 9, 100 gives 1, 0, 2 because the 9
  // at index 1 comes first. Descending is not the ascending result reversed: for 5, 7, 5, 1 that
  // would give 1, 2, 0, 3 and swap the two equal fives, which must stay 0 before 2.
  const std::vector<Case> cases = {
      {"9 before 10", {"10", "9", "100"}, SortOrder::kAscending, {1, 0, 2}},
      {"fractions and trailing zeros", {"12.50", "12.5", "3.01", "12"}, SortOrder::kAscending, {2, 3, 0, 1}},
      {"negative", {"1", "-2", "0"}, SortOrder::kAscending, {1, 2, 0}},
      {"descending keeps equal rows in hall order", {"5", "7", "5", "1"}, SortOrder::kDescending, {1, 0, 2, 3}},
      {"numbers before texts, empty among the texts",
       {gbk("不符合条件"), "", "3", "nolifang"}, SortOrder::kAscending, {2, 1, 3, 0}},
      {"a number with words after it is a text", {"12元", "9"}, SortOrder::kAscending, {1, 0}},
      {"blanks around a number", {" 17 ", "9"}, SortOrder::kAscending, {1, 0}},
      {"nothing to sort", {}, SortOrder::kAscending, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sorted_row_order(c.cells, c.order), c.expected);
  }
}

}  // namespace
}  // namespace qtf
