#include "tasks/hall/hall_page.h"

#include <array>

#include "text/text_ops.h"
#include "text/text_search.h"

namespace qtf {
namespace {

constexpr std::string_view kHallName = "\xc8\xce\xce\xf1\xb4\xf3\xcc\xfc";  // 任务大厅
constexpr std::string_view kEllipsis = "\xa1\xad";                         // …
constexpr std::array<std::string_view, 3> kMaintenanceWords = {"\xce\xac\xbb\xa4",  // 维护
                                                               "\xc9\xfd\xbc\xb6",  // 升级
                                                               "maintenance"};
// The input a login form asks the password in, as pages write it.
constexpr std::array<std::string_view, 3> kPasswordInputs = {"type=\"password\"", "type='password'",
                                                             "type=password"};

bool asks_for_password(std::string_view page) {
  for (std::string_view input : kPasswordInputs) {
    if (find(page, input, std::nullopt, /*ignore_case=*/true) != -1) return true;
  }
  return false;
}

// The title element's content as it stands in the page; empty when there is none.
std::string_view raw_title(std::string_view page) {
  const int open = find(page, "<title", std::nullopt, /*ignore_case=*/true);
  if (open == -1) return {};
  const int content = find(page, ">", open);
  if (content == -1) return {};
  const int close = find(page, "</title", content, /*ignore_case=*/true);
  if (close == -1) return {};
  // Positions count from 1; content is that of the '>'.
  return page.substr(static_cast<std::size_t>(content), static_cast<std::size_t>(close - content - 1));
}

// Blanks and control bytes folded into single blanks, walking by characters so that the
// second byte of a two-byte character is never taken for one.
Text folded(std::string_view text) {
  Text out;
  bool blank_pending = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte <= 0x20 || byte == 0x7f) {
      blank_pending = true;
      continue;
    }
    if (blank_pending && !out.empty()) out += ' ';
    blank_pending = false;
    if (byte >= 0x80) {
      if (i + 1 == text.size()) break;  // a lone lead byte at the end
      out += text.substr(i, 2);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// At most kLongestPageTitle bytes, cut where a character starts.
Text bounded(Text title) {
  if (title.size() <= kLongestPageTitle) return title;
  const std::size_t room = kLongestPageTitle - kEllipsis.size();
  std::size_t end = 0;
  while (end < title.size()) {
    const std::size_t next = end + (static_cast<unsigned char>(title[end]) >= 0x80 ? 2 : 1);
    if (next > room) break;
    end = next;
  }
  title.resize(end);
  Text cut = trim(title);
  cut += kEllipsis;
  return cut;
}

}  // namespace

Text page_title(std::string_view page) { return bounded(trim(folded(raw_title(page)))); }

HallPage read_hall_page(std::string_view page, std::size_t rows, std::string_view known_hall_title) {
  Text title = page_title(page);
  if (rows > 0) return {HallPageKind::kHallWithRows, std::move(title)};
  if (asks_for_password(page)) return {HallPageKind::kLoginPage, std::move(title)};
  const bool hall = !title.empty() && ((!known_hall_title.empty() && title == known_hall_title) ||
                                       find(title, kHallName) != -1);
  return {hall ? HallPageKind::kEmptyHall : HallPageKind::kOtherPage, std::move(title)};
}

bool answer_is_hall(const Answer& hall, std::size_t rows, std::string_view known_hall_title) {
  if (rows > 0) return true;
  if (hall.service_failed() || hall.status_code < 200 || hall.status_code >= 300) return false;
  return read_hall_page(hall.page, 0, known_hall_title).kind == HallPageKind::kEmptyHall;
}

bool maintenance_page(std::string_view title) {
  for (std::string_view word : kMaintenanceWords) {
    if (find(title, word, std::nullopt, /*ignore_case=*/true) != -1) return true;
  }
  return false;
}

}  // namespace qtf
