#include "text/byte_set.h"

#include <climits>

#include "text/text_ops.h"

namespace qtf {

int bytes_length(std::string_view bytes) { return static_cast<int>(bytes.size()); }

int byte_at(std::string_view bytes, long long i) {
  if (i < 1 || static_cast<unsigned long long>(i) > bytes.size()) return 0;
  return static_cast<unsigned char>(bytes[static_cast<std::size_t>(i - 1)]);
}

ByteSet bytes_left(std::string_view bytes, long long n) {
  if (n <= 0) return ByteSet();
  return ByteSet(bytes.substr(0, static_cast<std::size_t>(n)));
}

ByteSet blank_bytes(long long n) {
  // A set longer than a length can count cannot exist.
  if (n <= 0 || n > INT_MAX) return ByteSet();
  return ByteSet(static_cast<std::size_t>(n), '\0');
}

ByteSet text_to_bytes(std::string_view text) { return ByteSet(text); }

Text bytes_to_text(std::string_view bytes) { return Text(bytes.substr(0, bytes.find('\0'))); }

ByteSet bytes_from_memory(const void* address, std::size_t n) {
  if (address == nullptr || n == 0) return ByteSet();
  return ByteSet(static_cast<const char*>(address), n);
}

// A byte set and a text are held alike, so joining is the same operation.
ByteSet concat_bytes(std::initializer_list<std::string_view> parts) { return concat(parts); }

}  // namespace qtf
