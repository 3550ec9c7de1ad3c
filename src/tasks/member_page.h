// The login check: the service's member page asked with the session's cookies, and the
// account name it shows to a logged-in member.
//
//   Text name = co_await member_account_name(loop, site_address, session_cookies);   // "bob", or empty
#pragma once

#include <string_view>

#include "tasks/async.h"
#include "text/text_types.h"

namespace qtf {

class RequestLoop;

// The account name on the member page fetched with session_cookies (which take the
// answer's cookies); empty when the request fails or the page shows no account.
// status_text, when given, tells the two apart (see service_failed).
Async<Text> member_account_name(RequestLoop& loop, const Text& site_address, Text& session_cookies,
                                Text* status_text = nullptr, int timeout_seconds = 0);
// The account name between the member page's markers, untrimmed; empty when they are missing.
Text account_name_of(std::string_view member_page);

}  // namespace qtf
