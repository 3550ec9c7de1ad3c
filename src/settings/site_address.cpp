#include "settings/site_address.h"

#include <cstdlib>

namespace qtf {

Text site_address_from(const char* setting) {
  Text site = setting ? setting : "";
  while (!site.empty() && site.back() == '/') site.pop_back();
  return site.empty() ? Text(kDefaultSiteAddress) : site;
}

Text site_address_from_environment() { return site_address_from(std::getenv("QITONGFANG_SITE")); }

}  // namespace qtf
