#include "net/content_decoding.h"

#include <zlib.h>

#include <array>

#include "text/text_ops.h"

namespace qtf {

namespace {

// zlib's window bits: the largest window, reading a zlib or a gzip header; or raw
// deflate data without a header, which some servers send for "deflate".
constexpr int kZlibOrGzipHeader = 15 + 32;
constexpr int kRawDeflate = -15;
// A zlib header is two bytes; deflate data is told from it by them.
constexpr std::size_t kZlibHeaderSize = 2;

std::string_view without_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool is_zlib_header(std::string_view head) {
  const auto first = static_cast<unsigned char>(head[0]);
  const auto second = static_cast<unsigned char>(head[1]);
  return (first & 0x0F) == Z_DEFLATED && (first * 256 + second) % 31 == 0;
}

}  // namespace

ContentCoding content_coding_of(std::string_view content_encoding) {
  const std::string_view coding = without_blanks(content_encoding);
  if (compare_text(coding, "gzip", true) == 0 || compare_text(coding, "x-gzip", true) == 0) return ContentCoding::kGzip;
  if (compare_text(coding, "deflate", true) == 0) return ContentCoding::kDeflate;
  return ContentCoding::kIdentity;
}

struct BodyDecoder::Stream {
  z_stream zlib{};
  bool open = false;
  bool ended = false;
  Text head;  // deflate bytes held until the header can be told

  ~Stream() {
    if (open) inflateEnd(&zlib);
  }
};

BodyDecoder::BodyDecoder(ContentCoding coding) : coding_(coding) {}

BodyDecoder::~BodyDecoder() = default;

bool BodyDecoder::finished() const { return !stream_ || stream_->ended; }

BodyDecoder::Result BodyDecoder::decode(std::string_view bytes, ByteSet& out, std::size_t max_out) {
  if (coding_ == ContentCoding::kIdentity) {
    if (out.size() + bytes.size() > max_out) return Result::kTooLarge;
    out.append(bytes);
    return Result::kDecoded;
  }
  if (bytes.empty()) return Result::kDecoded;
  if (!stream_) stream_ = std::make_unique<Stream>();
  Stream& stream = *stream_;
  if (stream.ended) return Result::kDecoded;
  Text head;
  if (!stream.open) {
    int window_bits = kZlibOrGzipHeader;
    if (coding_ == ContentCoding::kDeflate) {
      stream.head.append(bytes);
      if (stream.head.size() < kZlibHeaderSize) return Result::kDecoded;
      if (!is_zlib_header(stream.head)) window_bits = kRawDeflate;
      head = std::move(stream.head);
      bytes = head;
    }
    if (inflateInit2(&stream.zlib, window_bits) != Z_OK) return Result::kCorrupt;
    stream.open = true;
  }

  stream.zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.zlib.avail_in = static_cast<uInt>(bytes.size());
  std::array<char, 16384> chunk;
  for (;;) {
    stream.zlib.next_out = reinterpret_cast<Bytef*>(chunk.data());
    stream.zlib.avail_out = static_cast<uInt>(chunk.size());
    const int status = inflate(&stream.zlib, Z_NO_FLUSH);
    const std::size_t produced = chunk.size() - stream.zlib.avail_out;
    // Counted as it is decoded, so a small body that inflates without end stops early.
    if (out.size() + produced > max_out) return Result::kTooLarge;
    out.append(chunk.data(), produced);
    if (status == Z_STREAM_END) {
      stream.ended = true;
      return Result::kDecoded;
    }
    if (status == Z_BUF_ERROR) return Result::kDecoded;  // nothing more until more bytes come
    if (status != Z_OK) return Result::kCorrupt;
    if (stream.zlib.avail_in == 0 && stream.zlib.avail_out > 0) return Result::kDecoded;
  }
}

}  // namespace qtf
