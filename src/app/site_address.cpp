/*
 * Trims the configured site address and derives the cookie host from it by cutting off everything
 * but the host.
 */
#include "app/site_address.h"

#include <cstdlib>

#include "text/text_ops.h"

namespace qtf {

Text site_address_from(const char* setting) {
  Text site = setting ? setting : "";
  while (!site.empty() && site.back() == '/') site.pop_back();
  // Unset, empty and slashes alone all end up here as empty and give the default.
  return site.empty() ? Text(kDefaultSiteAddress) : site;
}

Text site_address_from_environment() { return site_address_from(std::getenv("QITONGFANG_SITE")); }

Text cookie_host(std::string_view site_address) {
  std::string_view host = site_address;
  if (auto scheme_end = host.find("://"); scheme_end != std::string_view::npos) host.remove_prefix(scheme_end + 3);
  host = host.substr(0, host.find_first_of("/?#"));
  if (auto at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  if (!host.empty() && host.front() == '[') {
    host = host.substr(0, host.find(']') + 1);  // an IPv6 literal keeps its colons
  } else {
    host = host.substr(0, host.find(':'));
  }
  if (compare_text(host.substr(0, 4), "www.", true) == 0) host.remove_prefix(4);
  return "www." + Text(host);
}

}  // namespace qtf
