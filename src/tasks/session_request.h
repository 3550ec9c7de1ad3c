// The requests of the session: its cookies sent and the answer's cookies merged back,
// every other option at its default.
//
//   Text page = session_get(session_cookies, site_address + "/member/taskHall/");
//   Text answer = session_post(session_cookies, url, "action=checkRobTask&itemId=17");
#pragma once

#include "text/text_types.h"

namespace qtf {

// GET of url; the page as code page 936 text, empty on failure.
Text session_get(Text& session_cookies, const Text& url);
// POST of the form body to url; the answer as text, empty on failure.
Text session_post(Text& session_cookies, const Text& url, const Text& body);

}  // namespace qtf
