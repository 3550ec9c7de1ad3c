/*
 * Builds page fragments by joining fixed markup with the caller's values; only the Chinese
 * literals pass through gbk, so ids, prices and labels must already be in the page's encoding.
 */
#include "page_fixtures.h"

#include <string>

#include "text/code_page.h"

namespace qtf {

Text gbk(std::string_view utf8) { return utf8_to_gbk(utf8); }

Text task_piece(std::string_view id, std::string_view price, std::string_view reward) {
  return "<div class=\"task-title\">" + gbk("淘宝任务") + "</div><p><b class=\"c_f6 f16\">" + Text(price) +
         "</b></p><p><b class=\"c_f0 f16\">" + Text(reward) + "</b></p><a onclick=\"RobTask(" + Text(id) + ")\">" +
         gbk("抢") + "</a>\n";
}

Text buyer_piece(std::string_view id, std::string_view label, std::optional<int> weekly_count) {
  Text piece = "<li><input type=\"radio\" name=\"ridBuyer2\" value=\"" + Text(id) + "\"><label>" + Text(label) +
               "  </label>";
  // A count of 0 still writes the span; only an absent count leaves it out.
  if (weekly_count) piece += "<span>" + gbk("本周已接：") + std::to_string(*weekly_count) + ",</span>";
  return piece + "</li>\n";
}

}  // namespace qtf
