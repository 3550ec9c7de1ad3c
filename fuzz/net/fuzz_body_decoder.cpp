// A compressed body is whatever the server sent, cut into whatever pieces the network
// made of it: no body may crash the decoder or grow its output past the cap, and the
// pieces must not change what it comes to.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "net/content_decoding.h"

namespace {

constexpr std::size_t kCap = 1 << 20;

struct Outcome {
  qtf::BodyDecoder::Result result = qtf::BodyDecoder::Result::kDecoded;
  qtf::ByteSet body;
  bool finished = false;
};

Outcome decode_in_pieces(qtf::ContentCoding coding, const std::vector<std::string>& pieces) {
  qtf::BodyDecoder decoder(coding);
  Outcome outcome;
  for (const std::string& piece : pieces) {
    outcome.result = decoder.decode(piece, outcome.body, kCap);
    if (outcome.body.size() > kCap) std::abort();
    if (outcome.result != qtf::BodyDecoder::Result::kDecoded) return outcome;
  }
  outcome.finished = decoder.finished();
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const qtf::ContentCoding coding =
      input.PickValueInArray({qtf::ContentCoding::kGzip, qtf::ContentCoding::kDeflate, qtf::ContentCoding::kIdentity});
  std::vector<std::string> pieces;
  std::string whole;
  while (input.remaining_bytes() > 0) {
    pieces.push_back(input.ConsumeRandomLengthString(4096));
    whole += pieces.back();
  }
  const Outcome in_pieces = decode_in_pieces(coding, pieces);
  const Outcome at_once = decode_in_pieces(coding, {whole});
  if (in_pieces.result != at_once.result) std::abort();
  if (in_pieces.result == qtf::BodyDecoder::Result::kDecoded &&
      (in_pieces.body != at_once.body || in_pieces.finished != at_once.finished)) {
    std::abort();
  }
  return 0;
}
