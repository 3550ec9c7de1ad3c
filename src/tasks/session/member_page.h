// The login check: the service's member page asked with the session's cookies, and the
// account name it shows to a logged-in member.
//
//   MemberAccount account = co_await member_account_name(session);   // account.name: "bob", or empty
#pragma once

#include <string_view>

#include "tasks/session/async.h"
#include "tasks/session/service_session.h"
#include "text/text_types.h"

namespace qtf {

struct MemberAccount {
  Text name;      // the account name on the page, untrimmed; empty when the request failed or it shows none
  Answer answer;  // the page's answer: answer.service_failed() tells the two apart
};

// The member page fetched with the session (whose cookies take the answer's), and the
// account name it shows.
Async<MemberAccount> member_account_name(ServiceSession& session);
// The account name between the member page's markers, untrimmed; empty when they are missing.
Text account_name_of(std::string_view member_page);

}  // namespace qtf
