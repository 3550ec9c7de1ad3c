// Where the service lives: the site address every service URL starts with.
//
//   site_address_from(nullptr) == "http://www.localhost:18080";
#pragma once

#include <string_view>

#include "text/text_types.h"

namespace qtf {

// The address the bundled simulator listens on by default.
inline constexpr std::string_view kDefaultSiteAddress = "http://www.localhost:18080";

// The setting's value (from QITONGFANG_SITE) without trailing slashes; the default when
// it is unset or empty.
Text site_address_from(const char* setting);
// QITONGFANG_SITE from the environment, as site_address_from reads it.
Text site_address_from_environment();

}  // namespace qtf
