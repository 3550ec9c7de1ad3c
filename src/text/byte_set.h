// Byte sets: counted bytes of any value, and their conversion to and from texts.
//
//   bytes_to_text(ByteSet("ab\0c", 4)) == "ab";
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "text/text_types.h"

namespace qtf {

int bytes_length(std::string_view bytes);
// Byte at 1-based index i (0..255); 0 outside the set.
int byte_at(std::string_view bytes, long long i);
// First n bytes; all when n >= length; empty when n <= 0.
ByteSet bytes_left(std::string_view bytes, long long n);
// n zero bytes; empty when n <= 0.
ByteSet blank_bytes(long long n);
// The bytes of text, without terminator.
ByteSet text_to_bytes(std::string_view text);
// The bytes up to, not including, the first zero byte.
Text bytes_to_text(std::string_view bytes);
// A copy of n bytes at address; empty when n is 0 or address is null.
ByteSet bytes_from_memory(const void* address, std::size_t n);
ByteSet concat_bytes(std::initializer_list<std::string_view> parts);

}  // namespace qtf
