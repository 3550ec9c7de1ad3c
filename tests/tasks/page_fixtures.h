// Small pages in the service's markup for the scraping tests, in code page 936.
//
//   Text page = task_piece("17", "12.00", "3.50") + task_piece("18", "9", "1");
//   Text buyers = buyer_piece("1001", "buyer-a", 5) + buyer_piece("1002", "buyer-b", std::nullopt);
#pragma once

#include <optional>
#include <string_view>

#include "text/text_types.h"

namespace qtf {

// UTF-8 source text as code page 936.
Text gbk(std::string_view utf8);

// One task of the task hall, starting with its "task-title".
Text task_piece(std::string_view id, std::string_view price, std::string_view reward);

// One buyer radio of the buyer-choice page; no "本周已接：" when weekly_count is absent.
Text buyer_piece(std::string_view id, std::string_view label, std::optional<int> weekly_count);

}  // namespace qtf
