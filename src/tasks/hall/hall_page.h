// What the hall request brought: the hall with rows, the hall without rows, the login page
// (the session is gone), or another page in its place, such as a verification page
// (安全验证), a maintenance notice or an error page sent with 200. Only the last one makes
// hosting slow down and tell the worker, by the page's title.
//
// How the program knows its hall: by its title. The title of the hall as last read with rows
// is the hall's; until one was read, a title that names the task hall (任务大厅) is. The
// caller keeps the last one across runs in $XDG_STATE_HOME/qitongfang/hall_title (code
// page 936 bytes, nothing else), written when a hall with rows brings a title that differs.
// Accepting the built-in name beside the learnt title keeps an empty hall from ever being
// taken for another page after the service renames its hall.
// The login page is the one that asks for a password, as the service's own login form does;
// the caller goes on as for an empty hall there, and asks the member page whether the
// session holds.
//
//   HallPage hall = read_hall_page(page, rows.size(), kept_title);
//   if (hall.kind == HallPageKind::kHallWithRows && hall.title != kept_title) keep hall.title;
//   if (hall.kind == HallPageKind::kOtherPage) pace.answered_with_other_page(now), tell hall.title;
#pragma once

#include <cstddef>
#include <string_view>

#include "tasks/session/service_session.h"
#include "text/text_types.h"

namespace qtf {

// A title longer than this many bytes is cut at a character and ends in "…".
inline constexpr std::size_t kLongestPageTitle = 64;

enum class HallPageKind { kHallWithRows, kEmptyHall, kLoginPage, kOtherPage };

struct HallPage {
  HallPageKind kind;
  Text title;  // as page_title gives it; empty when the page has none

  bool operator==(const HallPage&) const = default;
};

// What page, an answer of the hall request, is: rows is the count of task rows read from
// it, and known_hall_title the hall's title as last read with rows (empty: none yet). Pages
// of failed requests are the outage watch's, not this.
HallPage read_hall_page(std::string_view page, std::size_t rows, std::string_view known_hall_title);

// Whether the hall request's answer is the hall, with rows or without; not so: no answer,
// an error status (a server error, a slow-down), the login page, another page in its place.
bool answer_is_hall(const Answer& hall, std::size_t rows, std::string_view known_hall_title);

// Whether a page in the hall's place says the service is under maintenance (its title names
// 维护, 升级 or maintenance): it comes back by itself and asks nothing of the worker. Any
// other page may need the worker in a browser, a verification (安全验证) above all.
bool maintenance_page(std::string_view title);

// The text of the page's first <title> element: every run of blanks and control bytes made
// one blank, trimmed, and bounded by kLongestPageTitle; empty when the page has no title.
Text page_title(std::string_view page);

}  // namespace qtf
