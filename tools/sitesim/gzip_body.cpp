#include "gzip_body.h"

#include <zlib.h>

#include <cstdlib>

#include "wire_text.h"

namespace qtf::sim {
namespace {

// A deflate stream writing a gzip member into out.
class GzipWriter {
 public:
  GzipWriter() {
    // 15 window bits, plus 16: a gzip header and trailer instead of zlib's.
    if (deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      std::abort();
    }
  }
  ~GzipWriter() { deflateEnd(&stream_); }
  GzipWriter(const GzipWriter&) = delete;
  GzipWriter& operator=(const GzipWriter&) = delete;

  // Feeds bytes; flush is Z_NO_FLUSH, Z_FULL_FLUSH (ends on a byte boundary) or Z_FINISH.
  void write(std::string_view bytes, int flush) {
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream_.avail_in = static_cast<uInt>(bytes.size());
    unsigned char chunk[64 * 1024];
    do {
      stream_.next_out = chunk;
      stream_.avail_out = sizeof chunk;
      deflate(&stream_, flush);
      out.append(reinterpret_cast<char*>(chunk), sizeof chunk - stream_.avail_out);
    } while (stream_.avail_out == 0 || stream_.avail_in > 0);
  }

  std::string out;

 private:
  z_stream stream_{};
};

// False for a coding given ";q=0" (or 0.0, 0.00, 0.000): the client refuses it.
bool weight_above_zero(std::string_view parameters) {
  const std::size_t q = parameters.find("q=");
  if (q == std::string_view::npos) return true;
  for (const char c : trim_blanks(parameters.substr(q + 2))) {
    if (c != '0' && c != '.') return true;
  }
  return false;
}

}  // namespace

bool accepts_gzip(std::string_view accept_encoding) {
  while (!accept_encoding.empty()) {
    const std::size_t comma = accept_encoding.find(',');
    const std::string_view item = accept_encoding.substr(0, comma);
    const std::size_t semicolon = item.find(';');
    const std::string_view coding = trim_blanks(item.substr(0, semicolon));
    if ((equals_ignoring_case(coding, "gzip") || equals_ignoring_case(coding, "x-gzip")) &&
        (semicolon == std::string_view::npos || weight_above_zero(item.substr(semicolon + 1)))) {
      return true;
    }
    if (comma == std::string_view::npos) break;
    accept_encoding.remove_prefix(comma + 1);
  }
  return false;
}

std::string gzip_compressed(std::string_view bytes) {
  GzipWriter gzip;
  gzip.write(bytes, Z_FINISH);
  return std::move(gzip.out);
}

const std::string& compression_bomb() {
  static const std::string bomb = [] {
    const std::string zeros(std::size_t{1} << 20, '\0');
    GzipWriter gzip;
    for (std::size_t written = 0; written < kBombInflatedBytes; written += zeros.size()) {
      gzip.write(zeros, written + zeros.size() < kBombInflatedBytes ? Z_NO_FLUSH : Z_FINISH);
    }
    return std::move(gzip.out);
  }();
  return bomb;
}

std::string corrupt_gzip(std::string_view bytes) {
  GzipWriter gzip;
  gzip.write(bytes.substr(0, bytes.size() / 2), Z_FULL_FLUSH);
  // A final block of type 3, which deflate reserves: every inflater stops here with an error.
  return gzip.out + '\x07' + std::string(8, '\x5a');
}

}  // namespace qtf::sim
