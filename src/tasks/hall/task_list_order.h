// The order the task list shows its rows in when the worker sorts it by a column: by
// that column's text, numbers as numbers ("9" before "10"), other texts by their bytes
// (code page 936 keeps Chinese in pinyin order for the common characters), a number
// before any other text. Rows that compare equal keep the hall's order.
//
//   sorted_row_order({"10", "9", "12.50"}, SortOrder::kAscending) == {1, 0, 2}
#pragma once

#include <vector>

#include "text/text_types.h"

namespace qtf {

enum class SortOrder { kAscending, kDescending };

// Whether cell a sorts before cell b in ascending order.
bool task_cell_less(const Text& a, const Text& b);
// The rows (indices into cells, one cell per row) in the order shown.
std::vector<int> sorted_row_order(const std::vector<Text>& cells, SortOrder order);

}  // namespace qtf
