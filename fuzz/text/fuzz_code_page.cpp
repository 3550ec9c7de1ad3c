// Every conversion over arbitrary bytes: no crash, well-formed results.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/code_page.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool holds_zero(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// The even-size test comes first so that the last two bytes form one unit: three bytes "a\0\0"
// fail, while "a\0\0\0" passes.
bool ends_in_zero_unit(std::string_view utf16) {
  return utf16.size() >= 2 && utf16.size() % 2 == 0 && utf16.substr(utf16.size() - 2) == std::string_view("\0\0", 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  using namespace qtf;

  const ByteSet with_terminator = gbk_to_utf16(bytes);
  const ByteSet without_terminator = gbk_to_utf16(bytes, true);
  // Empty input is the one case where asking for a terminator yields nothing at all.
  require(bytes.empty() ? with_terminator.empty() : ends_in_zero_unit(with_terminator));
  require(without_terminator.size() % 2 == 0);
  // Here no exception is made for empty input: the closing zero unit must be there even then.
  require(ends_in_zero_unit(code_page_to_utf16(bytes)));
  require(ends_in_zero_unit(code_page_to_utf16(bytes, kCodePageGbk)));

  // The same bytes are read as UTF-16, UTF-8 and GBK in turn, so odd lengths and broken sequences
  // reach each reader.
  for (const Text& text : {utf16_to_gbk(bytes), utf16_to_code_page(bytes), utf16_to_code_page(bytes, kCodePageUtf8),
                           utf8_to_gbk(bytes), gbk_to_utf8(bytes)}) {
    require(!holds_zero(text));
  }

  // Going through UTF-8 loses nothing that UTF-16 keeps.
  require(utf8_to_gbk(gbk_to_utf8(bytes)) == utf16_to_code_page(code_page_to_utf16(bytes, kCodePageGbk), kCodePageGbk));
  return 0;
}
