// Bodies compressed as servers send them, for tests of their decoding.
//
//   std::string gz = compressed("page", kGzipForm);
#pragma once

#include <string>
#include <string_view>

namespace qtf::testing {

// zlib's window bits for the three forms: gzip, deflate with its zlib header, raw deflate.
inline constexpr int kGzipForm = 15 + 16, kZlibForm = 15, kRawDeflateForm = -15;

// data, repeat times over, compressed in the given form.
std::string compressed(std::string_view data, int window_bits, int repeat = 1);

}  // namespace qtf::testing
