#include "tasks/session/member_page.h"

#include "text/text_search.h"

namespace qtf {
namespace {

// The account name on the member page stands between these two markers.
constexpr std::string_view kAccountNameLeft = "<a href=\"/member/info/userinfo.aspx\">";
constexpr std::string_view kAccountNameRight = "</a></span>";

}  // namespace

Async<MemberAccount> member_account_name(ServiceSession& session) {
  MemberAccount account;
  account.answer = co_await session.get("/member/");
  account.name = account_name_of(account.answer.page);
  co_return account;
}

Text account_name_of(std::string_view member_page) {
  return text_between(member_page, kAccountNameLeft, kAccountNameRight);
}

}  // namespace qtf
