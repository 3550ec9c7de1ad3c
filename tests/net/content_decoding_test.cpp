/*
 * Checks how a header value selects a content coding and how BodyDecoder undoes it. Real bodies
 * come from compressed and are handed over in pieces of several sizes. One decoder takes the
 * pieces of a body in order and appends to the same output, which is compared with the page at the
 * end.
 */
#include "net/content_decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compressed_body.h"

namespace qtf {
namespace {

using testing::compressed;

TEST(ContentDecoding, CodingOfTheHeaderValue) {
  // Case, outer blanks and an "x-" prefix are ignored; an unknown coding or a list of codings
  // counts as identity.
  const std::vector<std::pair<std::string, ContentCoding>> rows = {
      {"gzip", ContentCoding::kGzip},         {" X-Gzip\t", ContentCoding::kGzip},
      {"DEFLATE", ContentCoding::kDeflate},   {"identity", ContentCoding::kIdentity},
      {"br", ContentCoding::kIdentity},       {"gzip, deflate", ContentCoding::kIdentity},
      {"", ContentCoding::kIdentity},         {"gzipped", ContentCoding::kIdentity},
  };
  for (const auto& [value, coding] : rows) {
    SCOPED_TRACE(value);
    EXPECT_EQ(content_coding_of(value), coding);
  }
}

// However the bytes are cut on their way, each form decodes to the same body; a deflate
// body's first byte alone does not tell whether a zlib header starts it.
TEST(ContentDecoding, DecodesInPiecesOfAnySize) {
  std::string page;
  // The multiplication scatters the numbers, so the rows do not simply count up.
  for (int i = 0; i < 2000; ++i) page += "<tr><td>" + std::to_string(i * 7919 % 10007) + "</td></tr>";
  struct Form {
    std::string name;
    ContentCoding coding;
    int window_bits;
  };
  const std::vector<Form> forms = {
      {"gzip", ContentCoding::kGzip, testing::kGzipForm},
      {"deflate", ContentCoding::kDeflate, testing::kZlibForm},
      {"raw deflate", ContentCoding::kDeflate, testing::kRawDeflateForm},
  };
  for (const Form& form : forms) {
    const std::string body = compressed(page, form.window_bits);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, body.size()}) {
      SCOPED_TRACE(form.name + ", pieces of " + std::to_string(piece));
      BodyDecoder decoder(form.coding);
      ByteSet out;
      for (std::size_t at = 0; at < body.size(); at += piece) {
        // The size passed is exactly that of the page, so output that just reaches it must still
        // decode.
        ASSERT_EQ(decoder.decode(std::string_view(body).substr(at, piece), out, page.size()),
                  BodyDecoder::Result::kDecoded);
        // True only once the last piece is in: not before the end, and without a further call.
        EXPECT_EQ(decoder.finished(), at + piece >= body.size());
      }
      EXPECT_TRUE(out == page);
    }
  }
}

}  // namespace
}  // namespace qtf
