// Byte sets: counted bytes of any value, and their text.
//
//   bytes_to_text(ByteSet("ab\0c", 4)) == "ab";
#pragma once

#include <string_view>

#include "text/text_types.h"

namespace qtf {

// The bytes up to, not including, the first zero byte.
Text bytes_to_text(std::string_view bytes);

}  // namespace qtf
