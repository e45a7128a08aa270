/*
 * Drives a coder and a decoder side by side. Each pass fills the coder's input area with
 * little-endian samples, compresses it, decodes the block from a heap copy of exactly its length,
 * and appends the samples the block stands for. The loop goes on while samples remain or the coder
 * still holds bytes, then returns the collected outputs and flags.
 */
#include "round_trip.h"

#include <quor_audio.h>
#include <quor_audiocoder.h>

#include <algorithm>
#include <cassert>
#include <memory>

namespace quor::test {
namespace {

struct CloseDecoder {
  void operator()(QuorAudioDecoder* decoder) const { QuorAudioDecoderClose(decoder); }
};

}  // namespace

RoundTrip EncodeAndDecode(uint32_t rate, uint32_t channels, uint32_t level, std::span<const int16_t> samples) {
  namespace coder = quor::audiocoder;
  std::unique_ptr<coder::Coder, coder::ReleaseCoder> encoder(coder::Create(rate, channels));
  std::unique_ptr<QuorAudioDecoder, CloseDecoder> decoder(QuorAudioDecoderOpen(rate, channels, 1));
  assert(encoder && decoder);
  RoundTrip result;
  size_t at = 0;
  while (at < samples.size() || coder::PendingBytes(encoder.get()) != 0) {
    const std::span<uint8_t> area = coder::InputArea(encoder.get());
    const size_t take = std::min(area.size() / 2, samples.size() - at);
    for (size_t i = 0; i < take; ++i) {
      const auto value = static_cast<uint16_t>(samples[at + i]);
      area[2 * i] = static_cast<uint8_t>(value);
      area[2 * i + 1] = static_cast<uint8_t>(value >> 8);
    }
    at += take;
    const coder::CompressedBlock block = coder::Compress(encoder.get(), level, static_cast<uint32_t>(take * 2));
    result.codedBytes += block.bytes.size();
    result.decodedBytes.push_back(block.decodedBytes);
    if (block.bytes.size() % 4 != 0) result.blockLengthsInWords = false;

    // At least one byte, so an empty block still gets a real pointer, while the decoder is still
    // given the block's true end.
    const auto copy = std::make_unique<uint8_t[]>(std::max<size_t>(block.bytes.size(), 1));
    std::copy(block.bytes.begin(), block.bytes.end(), copy.get());
    const int16_t* out = nullptr;
    uint32_t bytes = 0;
    const uint8_t* next = nullptr;
    QuorAudioDecodeBlock(decoder.get(), &out, &bytes, copy.get(), copy.get() + block.bytes.size(), &next);
    if (next != copy.get() + block.bytes.size()) result.blocksReadExactly = false;
    // Only the block's decoded byte count goes into decoded, so a short last block's padding is
    // left out there but kept whole in lastBlockOutput.
    const uint32_t used = std::min(bytes, block.decodedBytes);
    result.decoded.insert(result.decoded.end(), out, out + used / 2);
    result.lastBlockOutput.assign(out, out + bytes / 2);
    if (take == 0 && block.decodedBytes == 0) break;  // nothing handed in, nothing owed
  }
  return result;
}

}  // namespace quor::test
