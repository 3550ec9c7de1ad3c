// The three value types every layer works with.
//
//   Text t = "abc";            // code page 936 bytes, never a zero byte
//   ByteSet body = ...;        // any bytes, zero included
//   TextArray parts = split(t, ";");   // parts[0] is member 1
#pragma once

#include <string>
#include <vector>

namespace qtf {

// Code page 936 (GBK) bytes. A byte of 0x80 or above starts a two-byte character.
// Never holds a zero byte; the empty text is the only "missing" text.
using Text = std::string;

// A counted run of bytes of any value (HTTP bodies, UTF-16 buffers).
using ByteSet = std::string;

// An ordered list of texts. Member i (1-based) is element i - 1.
using TextArray = std::vector<Text>;

}  // namespace qtf
