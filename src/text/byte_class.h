// Classes of byte values: which bytes an escaper keeps as they are, which bytes no header
// line or pipe field may carry.
//
//   constexpr ByteClass kKept = ByteClass::range('0', '9') | ByteClass("-.");
//   kKept.contains('5') && !kKept.contains('/');
//   holds_control_byte("a=1\r\nX: 2") == true;
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qtf {

class ByteClass {
 public:
  // No byte.
  constexpr ByteClass() = default;
  // The bytes listed, e.g. ByteClass("-._").
  constexpr explicit ByteClass(std::string_view bytes) {
    for (const char c : bytes) add(static_cast<unsigned char>(c));
  }
  // The bytes from first to last, both included.
  static constexpr ByteClass range(unsigned char first, unsigned char last) {
    ByteClass bytes;
    for (unsigned value = first; value <= last; ++value) bytes.add(static_cast<unsigned char>(value));
    return bytes;
  }

  constexpr bool contains(char byte) const {
    const auto value = static_cast<unsigned char>(byte);
    return (words_[value >> 6] >> (value & 63)) & 1;
  }
  // True when any byte of text is in the class.
  constexpr bool any_in(std::string_view text) const {
    for (const char c : text)
      if (contains(c)) return true;
    return false;
  }

  constexpr ByteClass operator|(const ByteClass& other) const {
    ByteClass both;
    for (std::size_t i = 0; i < words_.size(); ++i) both.words_[i] = words_[i] | other.words_[i];
    return both;
  }
  // Every byte not in the class.
  constexpr ByteClass operator~() const {
    ByteClass rest;
    for (std::size_t i = 0; i < words_.size(); ++i) rest.words_[i] = ~words_[i];
    return rest;
  }
  constexpr bool operator==(const ByteClass&) const = default;

 private:
  constexpr void add(unsigned char value) { words_[value >> 6] |= std::uint64_t{1} << (value & 63); }

  std::array<std::uint64_t, 4> words_{};  // bit b of the 256 is byte b
};

// The bytes below 0x20 and 0x7F: one in a header ends the line early or smuggles in
// another; one in a pipe's field breaks the line.
inline constexpr ByteClass kControlBytes = ByteClass::range(0x00, 0x1F) | ByteClass("\x7F");
// 0-9, A-Z and a-z.
inline constexpr ByteClass kAsciiLettersAndDigits =
    ByteClass::range('0', '9') | ByteClass::range('A', 'Z') | ByteClass::range('a', 'z');

constexpr bool holds_control_byte(std::string_view text) { return kControlBytes.any_in(text); }

}  // namespace qtf
