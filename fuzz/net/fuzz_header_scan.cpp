// A response header block is whatever the server sent: no block may crash or hang the
// scan, and what it reports must come from the block.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/http_response_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string block(reinterpret_cast<const char*>(data), size);

  const qtf::ResponseHeaderScan scan = qtf::scan_response_headers(block);
  if (!scan.status_text.empty() && block.compare(9, scan.status_text.size(), scan.status_text) != 0) std::abort();
  if (scan.location && scan.headers.find(*scan.location) == std::string::npos) std::abort();
  return 0;
}
