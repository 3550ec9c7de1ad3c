// Answers the server compressed with gzip or deflate, decoded as their bytes arrive.
// Any other coding, and a stack of several, passes through as it came.
//
//   BodyDecoder decoder(content_coding_of("gzip"));
//   decoder.decode(bytes, body, kMaxResponseBody);   // kDecoded, kCorrupt or kTooLarge
//   decoder.finished();                               // the whole stream came
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "text/text_types.h"

namespace qtf {

enum class ContentCoding { kIdentity, kGzip, kDeflate };

// The coding to undo for a Content-Encoding value: "gzip" (or "x-gzip") and "deflate",
// in any letter case; anything else is left as it is.
ContentCoding content_coding_of(std::string_view content_encoding);

class BodyDecoder {
 public:
  enum class Result { kDecoded, kCorrupt, kTooLarge };

  explicit BodyDecoder(ContentCoding coding);
  ~BodyDecoder();
  BodyDecoder(const BodyDecoder&) = delete;
  BodyDecoder& operator=(const BodyDecoder&) = delete;

  // Appends what bytes decode to to out, which may not grow beyond max_out bytes.
  // Bytes after the end of the compressed stream are dropped.
  Result decode(std::string_view bytes, ByteSet& out, std::size_t max_out);

  // True unless a compressed stream was begun and has not ended.
  bool finished() const;

 private:
  struct Stream;
  ContentCoding coding_;
  std::unique_ptr<Stream> stream_;  // made at the first byte to decode
};

}  // namespace qtf
