/*
 * Compresses the repeated data as one continuous zlib stream, so the result is a single body and
 * not several joined ones.
 */
#include "compressed_body.h"

#include <zlib.h>

namespace qtf::testing {

std::string compressed(std::string_view data, int window_bits, int repeat) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
  std::string out;
  char chunk[16384];
  for (int i = 0; i < repeat; ++i) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    // Only the last round ends the stream; finishing earlier would leave no room for further
    // repeats.
    const int flush = i + 1 == repeat ? Z_FINISH : Z_NO_FLUSH;
    // A completely filled chunk can mean that more output is waiting.
    do {
      stream.next_out = reinterpret_cast<Bytef*>(chunk);
      stream.avail_out = sizeof chunk;
      deflate(&stream, flush);
      out.append(chunk, sizeof chunk - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  return out;
}

}  // namespace qtf::testing
