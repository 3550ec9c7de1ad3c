/*
 * Takes the site's address from the environment or a built-in default, and derives the cookie host
 * from an address by splitting the URL.
 */
#include "settings/site_address.h"

#include <cstdlib>
#include <optional>

#include "net/http_url.h"
#include "text/text_ops.h"

namespace qtf {

Text site_address_from(const char* setting) {
  Text site = setting ? setting : "";
  while (!site.empty() && site.back() == '/') site.pop_back();
  return site.empty() ? Text(kDefaultSiteAddress) : site;
}

Text site_address_from_environment() { return site_address_from(std::getenv("QITONGFANG_SITE")); }

Text cookie_host(std::string_view site_address) {
  const std::optional<HttpUrl> url = split_http_url(site_address);
  std::string_view host = url ? std::string_view(url->host) : std::string_view();
  if (compare_text(host.substr(0, 4), "www.", true) == 0) host.remove_prefix(4);
  return "www." + Text(host);
}

}  // namespace qtf
