// Block shapes in AVX2. The run scan choice: each scan's sequence gathered with byte shuffles,
// the sum of its steps and the count of nonzero steps from two sums of absolute differences and
// a compare. Sorting the samples: each sample's place is the number of smaller samples and of
// equal ones before it.
#include <array>
#include <cstdint>

#include "block_isa.h"
#include "block_shapes.h"
#include "video_link.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define QUOR_HAVE_AVX2_KERNELS 1
#include <immintrin.h>
#endif

namespace quor::make {

#if QUOR_HAVE_AVX2_KERNELS

#define QUOR_AVX2 __attribute__((target("avx2")))

namespace {

// Shuffle controls per scan, output half and source chunk of 16 samples: the position within
// the chunk where the scan takes a sample from it, 0x80 (zero) elsewhere.
struct ScanShuffles {
  alignas(32) uint8_t control[16][2][4][32];
};

ScanShuffles MakeShuffles() {
  ScanShuffles s{};
  for (unsigned scan = 0; scan < 16; ++scan)
    for (unsigned k = 0; k < 64; ++k) {
      const unsigned from = video::kRunScan[scan][k];
      for (unsigned chunk = 0; chunk < 4; ++chunk)
        s.control[scan][k / 32][chunk][k % 32] = from / 16 == chunk ? uint8_t(from % 16) : 0x80;
    }
  return s;
}

const ScanShuffles& Shuffles() {
  static const ScanShuffles shuffles = MakeShuffles();
  return shuffles;
}

QUOR_AVX2 inline __m256i Gather(const __m256i chunks[4], const uint8_t (*control)[32]) {
  __m256i out = _mm256_setzero_si256();
  for (unsigned c = 0; c < 4; ++c)
    out = _mm256_or_si256(out, _mm256_shuffle_epi8(chunks[c], _mm256_load_si256(reinterpret_cast<const __m256i*>(control[c]))));
  return out;
}

QUOR_AVX2 inline uint32_t Sum(__m256i sad) {
  const __m128i s = _mm_add_epi64(_mm256_castsi256_si128(sad), _mm256_extracti128_si256(sad, 1));
  return uint32_t(_mm_cvtsi128_si32(s) + _mm_extract_epi32(s, 2));
}

QUOR_AVX2 unsigned ChooseRunScanAvx2Body(const uint8_t block[64]) {
  const ScanShuffles& shuffles = Shuffles();
  __m256i chunks[4];
  for (unsigned c = 0; c < 4; ++c)
    chunks[c] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * c)));
  const __m256i first = _mm256_setr_epi8(-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0, 0, 0, 0, 0, 0, 0);
  unsigned best = 0;
  uint32_t bestCost = UINT32_MAX;
  for (unsigned s = 0; s < 16; ++s) {
    const __m256i a0 = Gather(chunks, shuffles.control[s][0]), a1 = Gather(chunks, shuffles.control[s][1]);
    // The previous sample of each position, the first position paired with itself.
    __m256i b0 = _mm256_alignr_epi8(a0, _mm256_permute2x128_si256(a0, a0, 0x08), 15);
    b0 = _mm256_blendv_epi8(b0, a0, first);
    const __m256i b1 = _mm256_alignr_epi8(a1, _mm256_permute2x128_si256(a1, a0, 0x03), 15);
    const uint32_t steps = Sum(_mm256_add_epi64(_mm256_sad_epu8(a0, b0), _mm256_sad_epu8(a1, b1)));
    const uint32_t equal = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a0, b0)));
    const uint32_t equal1 = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a1, b1)));
    const uint32_t cost = 1 + steps + 64 - uint32_t(__builtin_popcount(equal) + __builtin_popcount(equal1));
    if (cost < bestCost) {
      bestCost = cost;
      best = s;
    }
  }
  return best;
}

QUOR_AVX2 void SortSamplesBody(const uint8_t block[64], uint8_t sorted[64]) {
  // Sign bits flipped, so that signed compares order the samples as unsigned values.
  const __m256i flip = _mm256_set1_epi8(char(0x80));
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
  const __m256i fa = _mm256_xor_si256(a, flip), fb = _mm256_xor_si256(b, flip);
  const __m256i lane = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                        22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  for (unsigned k = 0; k < 64; ++k) {
    const __m256i v = _mm256_set1_epi8(char(block[k]));
    const __m256i fv = _mm256_xor_si256(v, flip);
    // Positions before k: lanes below k in the first half, below k - 32 in the second.
    const __m256i beforeA = _mm256_cmpgt_epi8(_mm256_set1_epi8(char(k < 32 ? k : 32)), lane);
    const __m256i beforeB = _mm256_cmpgt_epi8(_mm256_set1_epi8(char(k < 32 ? 0 : k - 32)), lane);
    const __m256i placeA = _mm256_or_si256(_mm256_cmpgt_epi8(fv, fa), _mm256_and_si256(_mm256_cmpeq_epi8(v, a), beforeA));
    const __m256i placeB = _mm256_or_si256(_mm256_cmpgt_epi8(fv, fb), _mm256_and_si256(_mm256_cmpeq_epi8(v, b), beforeB));
    const unsigned place = unsigned(__builtin_popcount(uint32_t(_mm256_movemask_epi8(placeA))) +
                                    __builtin_popcount(uint32_t(_mm256_movemask_epi8(placeB))));
    sorted[place] = block[k];
  }
}

}  // namespace

bool SortSamplesAvx2(const uint8_t block[64], uint8_t sorted[64]) {
  if (!BlockAvx2Available()) return false;
  SortSamplesBody(block, sorted);
  return true;
}

bool ChooseRunScanAvx2(const uint8_t block[64], unsigned& scan) {
  if (!BlockAvx2Available()) return false;
  scan = ChooseRunScanAvx2Body(block);
  return true;
}

#else

bool ChooseRunScanAvx2(const uint8_t*, unsigned&) { return false; }
bool SortSamplesAvx2(const uint8_t*, uint8_t*) { return false; }

#endif

}  // namespace quor::make
