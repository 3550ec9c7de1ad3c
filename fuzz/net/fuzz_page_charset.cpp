// A page is whatever the server sends, its charset label included: no page may crash
// or hang the request.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "net/page_charset.h"
#include "text/byte_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  // Mostly pages that declare a label, so the decoders get exercised, not just the search.
  std::string body;
  if (input.ConsumeBool()) body = "<meta charset=" + input.ConsumeRandomLengthString(80) + ">";
  body += input.ConsumeRemainingBytesAsString();

  qtf::RegexMatcher matcher;
  qtf::detect_page_charset(qtf::bytes_to_text(body), body, matcher);
  return 0;
}
