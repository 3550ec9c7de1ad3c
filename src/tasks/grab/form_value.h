// Values scraped from the service's pages, made safe to put into a URL query or a form
// body: a value can then never add a parameter, cut the URL or carry raw bytes.
//
//   form_value("17") == "17";   form_value("17&x=1") == "17%26x%3D1";   form_value("a b") == "a%20b"
#pragma once

#include <string_view>

#include "text/text_types.h"

namespace qtf {

// The bytes 0-9, A-Z, a-z, "_", "." and "-" as they are, every other byte as "%XX"
// (upper-case hex), so that the service's usual ids keep their exact bytes.
Text form_value(std::string_view value);

}  // namespace qtf
