// The columns of the task list: where each field of a TaskRow stands, and the titles of
// those that name a task, also used where a task is told of.
//
//   window.set_cell(row, kStatusColumn, status);
#pragma once

#include <string_view>

namespace qtf {

enum TaskColumn { kRowNumberColumn = 0, kTaskIdColumn = 1, kPriceColumn = 2, kRewardColumn = 3, kStatusColumn = 4 };
inline constexpr int kTaskColumnCount = 5;

inline constexpr std::string_view kTaskIdTitle = "\xC8\xCE\xCE\xF1" "id";                // 任务id
inline constexpr std::string_view kPriceTitle = "\xC8\xCE\xCE\xF1\xBC\xDB\xB8\xF1";  // 任务价格
inline constexpr std::string_view kRewardTitle = "\xD0\xFC\xC9\xCD\xBD\xF0\xB6\xEE";  // 悬赏金额

}  // namespace qtf
