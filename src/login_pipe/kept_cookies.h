// The cookies the login browser kept on disk, read from its store's cookie file (the
// browser engine's SQLite file "Cookies" in the store's folder) without starting the
// engine: for a start that resumes hosting with the login of an earlier run. The engine of
// Debian 12 reports no cookie it loads from disk, so its own cookie store cannot tell them.
// Only the columns that every version of the file has are read, and only clear values: a
// cookie the engine encrypted counts as missing.
//
//   CookieMirror kept = read_kept_cookies(store_directory + "/Cookies");
//   capture_site_cookies(kept, "www.localhost", "", now_ms);
#pragma once

#include <string>

#include "login_pipe/browser_cookies.h"

namespace qtf {

// The file's cookies, oldest first; none when it is missing or cannot be read.
CookieMirror read_kept_cookies(const std::string& cookie_file);

}  // namespace qtf
