// Sound through the coder and back through the decoder, block by block, as a movie's packets
// carry it: each block decoded from an exact-size copy and cut to its decoded byte count.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quor::test {

struct RoundTrip {
  std::vector<int16_t> decoded;
  std::vector<uint32_t> decodedBytes;  // per block, as the coder reported them
  uint64_t codedBytes = 0;
  bool blocksReadExactly = true;    // the decoder ended every block where the coder did
  bool blockLengthsInWords = true;  // every block a multiple of 4 bytes
  std::vector<int16_t> lastBlockOutput;  // the decoder's whole output of the last block
};

// Every block takes as many samples as its input area holds, the last one what is left.
RoundTrip EncodeAndDecode(uint32_t rate, uint32_t channels, uint32_t level, std::span<const int16_t> samples);

}  // namespace quor::test
