// Gzip as a web server with dynamic compression sends it, and the two ways a compressed
// body goes wrong on purpose: a bomb that inflates far beyond any page, and a body whose
// deflate data breaks halfway.
//
//   if (accepts_gzip(request.header("Accept-Encoding"))) body = gzip_compressed(body);
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qtf::sim {

// What compression_bomb() inflates to: 200 MiB of zero bytes.
inline constexpr std::size_t kBombInflatedBytes = std::size_t{200} << 20;

// True when an Accept-Encoding value lists gzip (or x-gzip) with a weight above zero.
bool accepts_gzip(std::string_view accept_encoding);

// bytes as one gzip member.
std::string gzip_compressed(std::string_view bytes);

// A gzip member of some 200 KB inflating to kBombInflatedBytes; made at the first call.
const std::string& compression_bomb();

// A gzip member whose deflate data holds the first half of bytes, then a block of a
// type that does not exist, then eight bytes where the trailer would be.
std::string corrupt_gzip(std::string_view bytes);

}  // namespace qtf::sim
