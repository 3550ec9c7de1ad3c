#include "text/byte_set.h"

namespace qtf {

Text bytes_to_text(std::string_view bytes) { return Text(bytes.substr(0, bytes.find('\0'))); }

}  // namespace qtf
