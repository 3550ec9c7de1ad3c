#include "tasks/member_page.h"

#include "tasks/session_request.h"
#include "text/text_search.h"

namespace qtf {
namespace {

// The account name on the member page stands between these two markers.
constexpr std::string_view kAccountNameLeft = "<a href=\"/member/info/userinfo.aspx\">";
constexpr std::string_view kAccountNameRight = "</a></span>";

}  // namespace

Async<Text> member_account_name(RequestLoop& loop, const Text& site_address, Text& session_cookies,
                                Text* status_text, int timeout_seconds) {
  co_return account_name_of(
      co_await session_get(loop, session_cookies, site_address + "/member/", status_text, nullptr, timeout_seconds));
}

Text account_name_of(std::string_view member_page) {
  return text_between(member_page, kAccountNameLeft, kAccountNameRight);
}

}  // namespace qtf
