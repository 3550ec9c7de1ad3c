#include "tasks/hall/task_list_order.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <optional>
#include <string_view>

namespace qtf {
namespace {

// The whole text as a decimal number, blanks around it allowed; nullopt for anything else.
std::optional<double> whole_number(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

bool task_cell_less(const Text& a, const Text& b) {
  const std::optional<double> x = whole_number(a);
  const std::optional<double> y = whole_number(b);
  if (x && y) return *x < *y;
  if (x || y) return x.has_value();
  return a < b;
}

std::vector<int> sorted_row_order(const std::vector<Text>& cells, SortOrder order) {
  std::vector<int> rows(cells.size());
  std::iota(rows.begin(), rows.end(), 0);
  std::stable_sort(rows.begin(), rows.end(), [&](int left, int right) {
    return order == SortOrder::kAscending ? task_cell_less(cells[left], cells[right])
                                          : task_cell_less(cells[right], cells[left]);
  });
  return rows;
}

}  // namespace qtf
