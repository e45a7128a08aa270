// The audio coder: 16-bit PCM into the compressed audio blocks of a movie's sound tracks, one
// coder per track. A transform coder with a psychoacoustic model: each block's spectrum is cut
// into critical bands and every band gets the coarsest quantiser whose noise stays under the
// masking threshold estimated from the band energies, their tonality and the hearing floor.
//
// Use: Create for the track's rate and channel count; then per block write samples (signed
// 16-bit little-endian, channels interleaved) into InputArea and call Compress with the number
// of bytes written; Release at the end. Consecutive blocks overlap by 1/16 of a block, so the
// first block takes a whole block of samples and each later one 15/16 of it.
//
// Decoded bytes: each block reports how many bytes of samples it stands for, so that the sum
// over the blocks equals the bytes handed in. The decoder holds the last 1/16 of every block
// back for the next one, so after the source's last bytes PendingBytes is usually not 0: one
// more Compress with no new bytes (InputArea's bytes need not be written) carries the rest.
//
// Memory: one block per coder from jovmalloc, returned with jovfree, which the library linking
// this one provides (the encoder's allocator with its hooks, or the utility library's); nothing
// is allocated per block.
#pragma once

#include <cstdint>
#include <span>

namespace quor::audiocoder {

struct Coder;

// A coder for a track of `sampleRate` Hz (1..65535) and 1 or 2 channels; null for other formats
// or when its memory cannot be had.
Coder* Create(uint32_t sampleRate, uint32_t channels);

// Where the next block's samples go and how many bytes fit: a whole block (transform length x 2
// bytes) before the first Compress, then the block less the kept overlap. Empty for null.
std::span<uint8_t> InputArea(Coder* coder);

struct CompressedBlock {
  std::span<const uint8_t> bytes;  // inside the coder, valid until its next Compress or Release;
                                   // a multiple of 4 bytes long
  uint32_t decodedBytes = 0;       // bytes of 16-bit samples this block stands for
};

// Compresses the block made of the kept overlap and the `bytesPut` bytes written into the input
// area (at most its size; an odd last byte is not a sample and is ignored). Fewer bytes than the
// area holds mean that the source has ended: the block repeats each channel's last sample, and
// only what is pending follows. `level` 0 is the finest; higher levels allow more noise. Empty
// for a null coder.
CompressedBlock Compress(Coder* coder, uint32_t level, uint32_t bytesPut);

// Bytes handed in that no block has reported yet.
uint64_t PendingBytes(const Coder* coder);

// Returns the coder's memory; null is allowed.
void Release(Coder* coder);

struct ReleaseCoder {
  void operator()(Coder* coder) const { Release(coder); }
};

}  // namespace quor::audiocoder
