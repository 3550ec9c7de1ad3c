// Cookie texts and Set-Cookie lines come from any server: no input may crash, hang or
// break the promises about the caller's variables, or leave a control byte to be sent.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "net/cookie_text.h"
#include "text/text_ops.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  qtf::Text older = input.ConsumeRandomLengthString();
  qtf::Text newer = input.ConsumeRandomLengthString();
  const std::string name = input.ConsumeRandomLengthString(64);
  const bool value_only = input.ConsumeBool();
  const std::string header_line = input.ConsumeRemainingBytesAsString();

  qtf::set_cookie_pair(qtf::normalize_set_cookie_spelling(header_line));

  // What goes into a Cookie line never carries a byte that ends or splits the line.
  for (const char c : qtf::without_control_pairs(older)) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
  }

  const qtf::Text merged = qtf::merge_cookies(older, newer);
  if (merged != older || newer != qtf::remove_spaces(newer)) std::abort();

  qtf::Text cookie_text = merged;
  qtf::cookie_value(cookie_text, name, value_only);
  if (cookie_text.empty() || cookie_text.back() != ';') std::abort();
  return 0;
}
