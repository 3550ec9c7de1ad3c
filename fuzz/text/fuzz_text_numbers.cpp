// Feeds arbitrary bytes to the number readers and checks that a read number prints and
// reads back as itself; the sanitizers catch any overflow on the way.
#include <cmath>
#include <cstdlib>
#include <string>

#include "text/text_numbers.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const double number = qtf::to_number(text);
  check(!std::isnan(number));
  if (std::isfinite(number)) {
    // Thirteen significant digits survive a print and a read.
    const double again = qtf::to_number(qtf::number_to_text(number));
    check(std::fabs(again - number) <= std::fabs(number) * 1e-12);
  }

  const int32_t integer = qtf::to_integer(text);
  check(qtf::to_integer(qtf::number_to_text(integer)) == integer);
  check(std::strtoul(qtf::hex_text(integer).c_str(), nullptr, 16) == static_cast<uint32_t>(integer));
  check(qtf::char_from_code(integer).size() == ((integer & 0xFF) != 0 ? 1u : 0u));
  return 0;
}
