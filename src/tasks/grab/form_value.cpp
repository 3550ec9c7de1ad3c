#include "tasks/grab/form_value.h"

#include "text/url_codec.h"

namespace qtf {

Text form_value(std::string_view value) {
  // url_encode keeps every byte of the set but "_", which ids carry too.
  Text encoded;
  encoded.reserve(value.size());
  for (std::size_t start = 0;;) {
    const std::size_t underscore = value.find('_', start);
    encoded += url_encode(value.substr(start, underscore - start), /*keep_safe=*/true);
    if (underscore == std::string_view::npos) return encoded;
    encoded += '_';
    start = underscore + 1;
  }
}

}  // namespace qtf
