#include "tasks/member_page.h"

#include "tasks/session_request.h"
#include "text/text_search.h"

namespace qtf {
namespace {

// The account name on the member page stands between these two markers.
constexpr std::string_view kAccountNameLeft = "<a href=\"/member/info/userinfo.aspx\">";
constexpr std::string_view kAccountNameRight = "</a></span>";

}  // namespace

Text member_account_name(const Text& site_address, Text& session_cookies) {
  return account_name_of(session_get(session_cookies, site_address + "/member/"));
}

Text account_name_of(std::string_view member_page) {
  return text_between(member_page, kAccountNameLeft, kAccountNameRight);
}

}  // namespace qtf
