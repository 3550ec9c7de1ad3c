// Where the service lives: the site address every service URL starts with, and the
// host name under which the login browser keeps the site's cookies.
//
//   site_address_from(nullptr) == "http://www.localhost:18080";
//   cookie_host("https://shop.example:8443") == "www.shop.example";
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
// The host name of the site's http or https address without a leading "www.", prefixed
// with "www."; just "www." when the address is no http or https URL.
Text cookie_host(std::string_view site_address);

}  // namespace qtf
