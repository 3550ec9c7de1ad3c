#include "tasks/form_value.h"

namespace qtf {
namespace {

bool kept_as_is(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || b == '.' ||
         b == '-';
}

}  // namespace

Text form_value(std::string_view value) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  Text encoded;
  encoded.reserve(value.size());
  for (char c : value) {
    const auto b = static_cast<unsigned char>(c);
    if (kept_as_is(b)) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHexDigits[b >> 4];
      encoded += kHexDigits[b & 0x0F];
    }
  }
  return encoded;
}

}  // namespace qtf
