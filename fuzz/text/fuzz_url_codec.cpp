// Percent-decoding and encoding of arbitrary bytes: no crash, and encoding decodes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/code_page.h"
#include "text/url_codec.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  using namespace qtf;

  url_decode(bytes);
  url_decode(bytes, true);

  // Only a decoding that refuses bad escapes may fail.
  require(percent_decode(bytes, {.bad_escape = BadEscape::kKept, .plus_is_blank = true}).has_value());
  require(percent_decode(bytes, {.bad_escape = BadEscape::kReadAnyway}).has_value());
  percent_decode(bytes, {.bad_escape = BadEscape::kRefused, .lower_case_digits = false});

  // Any bytes, zero included, come back from their escaped form when the percent sign is
  // escaped; the first few bytes of the input choose which bytes are kept.
  const ByteClass kept(bytes.substr(0, 4));
  if (!kept.contains('%')) {
    const Text escaped = percent_escape(bytes, kept);
    require(percent_decode(escaped, {.bad_escape = BadEscape::kRefused, .lower_case_digits = false}) == bytes);
    // Nothing but kept bytes, "%" and upper-case digits is written.
    require(!(~(kept | ByteClass("%0123456789ABCDEF"))).any_in(escaped));
  }

  // The round trips hold for texts, which end at their first zero byte.
  const std::string_view text = bytes.substr(0, bytes.find('\0'));
  const Text every_byte = url_encode(text);
  require(every_byte.size() == 3 * text.size());
  require(url_decode(every_byte) == text);
  require(url_decode(url_encode(text, true)) == text);
  require(url_decode(url_encode(text, false, true), true) == utf8_to_gbk(gbk_to_utf8(text)));
  return 0;
}
