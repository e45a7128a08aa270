// The AVX2 transform kernels: eight coefficients per step. Only the functions marked for AVX2 use
// its instructions, and they run only where the processor has it.
#include "transform_kernels.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "block_isa.h"
#include "forward_transform.h"
#include "video_link.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define QUOR_HAVE_AVX2_KERNELS 1
#include <immintrin.h>
#endif

namespace quor::make {

#if QUOR_HAVE_AVX2_KERNELS

#define QUOR_AVX2 __attribute__((target("avx2")))

namespace {

// (x * m) >> 11 of eight lanes with 64-bit products; the results fit 32 bits, so a logical
// shift leaves their low words right.
QUOR_AVX2 inline __m256i Scale(__m256i x, int32_t m) {
  const __m256i k = _mm256_set1_epi32(m);
  const __m256i even = _mm256_srli_epi64(_mm256_mul_epi32(x, k), 11);
  const __m256i odd = _mm256_srli_epi64(_mm256_mul_epi32(_mm256_srli_epi64(x, 32), k), 11);
  return _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
}

// The forward 8-point transform of eight lanes: x[k] holds input k of every lane.
QUOR_AVX2 inline void Forward8(const __m256i x[8], __m256i y[8]) {
  const __m256i s07 = _mm256_add_epi32(x[0], x[7]), s16 = _mm256_add_epi32(x[1], x[6]);
  const __m256i s25 = _mm256_add_epi32(x[2], x[5]), s34 = _mm256_add_epi32(x[3], x[4]);
  y[0] = _mm256_add_epi32(_mm256_add_epi32(s07, s16), _mm256_add_epi32(s25, s34));
  y[4] = _mm256_sub_epi32(_mm256_add_epi32(s07, s34), _mm256_add_epi32(s16, s25));
  __m256i t = Scale(_mm256_sub_epi32(_mm256_add_epi32(s07, s16), _mm256_add_epi32(s34, s25)), 1448);
  y[2] = _mm256_add_epi32(_mm256_sub_epi32(s07, s34), t);
  y[6] = _mm256_sub_epi32(_mm256_sub_epi32(s07, s34), t);
  const __m256i d07 = _mm256_sub_epi32(x[0], x[7]), d16 = _mm256_sub_epi32(x[1], x[6]);
  __m256i l = _mm256_sub_epi32(_mm256_add_epi32(x[2], x[3]), _mm256_add_epi32(x[5], x[4]));
  t = Scale(_mm256_add_epi32(_mm256_sub_epi32(x[2], x[5]), d16), 1448);
  __m256i u = Scale(_mm256_sub_epi32(_mm256_sub_epi32(l, d07), d16), 784);
  l = _mm256_add_epi32(u, Scale(l, 1108));
  y[5] = _mm256_sub_epi32(_mm256_add_epi32(d07, l), t);
  y[3] = _mm256_sub_epi32(_mm256_sub_epi32(d07, t), l);
  u = _mm256_add_epi32(u, Scale(_mm256_add_epi32(d07, d16), 2676));
  y[1] = _mm256_add_epi32(_mm256_add_epi32(d07, t), u);
  y[7] = _mm256_sub_epi32(_mm256_add_epi32(d07, t), u);
}

QUOR_AVX2 inline void Transpose(const __m256i r[8], __m256i out[8]);

QUOR_AVX2 void ForwardAvx2(const uint8_t block[64], const uint8_t* prediction, int32_t transform[64]) {
  // Rows of inputs scaled by 256, transposed so that each lane is one row: the row pass then
  // runs down the lanes.
  __m256i rows[8], columns[8], passed[8];
  for (unsigned r = 0; r < 8; ++r) {
    __m256i v = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(block + 8 * r)));
    if (prediction)
      v = _mm256_sub_epi32(v, _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(prediction + 8 * r))));
    rows[r] = _mm256_slli_epi32(v, 8);
  }
  Transpose(rows, columns);   // columns[c]: sample c of every row
  Forward8(columns, passed);  // passed[k]: horizontal frequency k of every row
  Transpose(passed, rows);    // rows[r]: row r's frequencies
  Forward8(rows, passed);     // passed[k]: vertical frequency k of every column
  for (unsigned k = 0; k < 8; ++k) _mm256_storeu_si256(reinterpret_cast<__m256i*>(transform + 8 * k), passed[k]);
}

// Eight 32 x 32-bit products, each (t * F + 0x1FFFFFFF) >> 30 in 64 bits; the results fit 32
// bits, so a logical shift leaves their low words right.
QUOR_AVX2 inline __m256i QuantiseEight(const int32_t* transform, const uint32_t* forward) {
  const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(transform));
  const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(forward));
  const __m256i bias = _mm256_set1_epi64x(0x1FFFFFFF);
  const __m256i even = _mm256_srli_epi64(_mm256_add_epi64(_mm256_mul_epi32(t, f), bias), 30);
  const __m256i odd = _mm256_srli_epi64(
      _mm256_add_epi64(_mm256_mul_epi32(_mm256_srli_epi64(t, 32), _mm256_srli_epi64(f, 32)), bias), 30);
  return _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
}

QUOR_AVX2 bool QuantiseAvx2(const int32_t transform[64], const uint32_t forward[64], int16_t coefficients[64]) {
  const __m256i floor = _mm256_set1_epi16(-32767);
  const __m256i ac = _mm256_setr_epi16(0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  __m256i any = _mm256_setzero_si256();
  for (unsigned i = 0; i < 64; i += 16) {
    const __m256i a = QuantiseEight(transform + i, forward + i), b = QuantiseEight(transform + i + 8, forward + i + 8);
    // Saturated to -32768..32767, then -32768 raised to -32767.
    const __m256i packed = _mm256_max_epi16(_mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8), floor);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(coefficients + i), packed);
    // Every coefficient but the first: its word masked off.
    any = _mm256_or_si256(any, i == 0 ? _mm256_and_si256(packed, ac) : packed);
  }
  return _mm256_testz_si256(any, any);
}

// The bit length of eight magnitudes below 2^24: the exponent of their exact float.
QUOR_AVX2 inline __m256i BitLengths(__m256i magnitude) {
  const __m256i exponent = _mm256_srli_epi32(_mm256_castps_si256(_mm256_cvtepi32_ps(magnitude)), 23);
  return _mm256_max_epi32(_mm256_sub_epi32(exponent, _mm256_set1_epi32(126)), _mm256_setzero_si256());
}

// Shuffle controls that gather lengths in block order into coding order, per output half and
// source chunk of 16 (0x80 where the chunk holds none, and for the DC at position 0).
struct CodingOrder {
  alignas(32) uint8_t control[2][4][32];
};

CodingOrder MakeCodingOrder() {
  CodingOrder order{};
  for (unsigned k = 0; k < 64; ++k) {
    const unsigned from = video::kCoefficientScan[k];
    for (unsigned chunk = 0; chunk < 4; ++chunk)
      order.control[k / 32][chunk][k % 32] = k != 0 && from / 16 == chunk ? uint8_t(from % 16) : 0x80;
  }
  return order;
}

const CodingOrder& Order() {
  static const CodingOrder order = MakeCodingOrder();
  return order;
}

QUOR_AVX2 inline __m256i LengthBytes(const int16_t* coefficients) {
  __m256i words[2];
  for (unsigned h = 0; h < 2; ++h) {
    const __m256i magnitude =
        _mm256_abs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(coefficients + 16 * h)));
    const __m256i lo = BitLengths(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(magnitude)));
    const __m256i hi = BitLengths(_mm256_cvtepu16_epi32(_mm256_extracti128_si256(magnitude, 1)));
    words[h] = _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), 0xD8);
  }
  return _mm256_permute4x64_epi64(_mm256_packus_epi16(words[0], words[1]), 0xD8);
}

QUOR_AVX2 uint32_t BitsAvx2(const int16_t coefficients[64]) {
  // The bit lengths in block order, then in coding order (the DC's position 0 set to 0).
  const __m256i block0 = LengthBytes(coefficients), block1 = LengthBytes(coefficients + 32);
  const __m256i chunks[4] = {_mm256_permute2x128_si256(block0, block0, 0x00),
                             _mm256_permute2x128_si256(block0, block0, 0x11),
                             _mm256_permute2x128_si256(block1, block1, 0x00),
                             _mm256_permute2x128_si256(block1, block1, 0x11)};
  const CodingOrder& order = Order();
  __m256i length[2];
  for (unsigned h = 0; h < 2; ++h) {
    length[h] = _mm256_setzero_si256();
    for (unsigned c = 0; c < 4; ++c)
      length[h] = _mm256_or_si256(length[h], _mm256_shuffle_epi8(chunks[c], _mm256_load_si256(reinterpret_cast<const __m256i*>(order.control[h][c]))));
  }
  const __m256i zero = _mm256_setzero_si256();
  const __m256i sums = _mm256_add_epi64(_mm256_sad_epu8(length[0], zero), _mm256_sad_epu8(length[1], zero));
  const __m128i sum = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  const unsigned values = unsigned(_mm_cvtsi128_si32(sum) + _mm_extract_epi32(sum, 2));
  if (values == 0) return 4;  // no plane
  // Per quad (four coding positions, one 32-bit lane): the largest length, and the sum of the
  // lengths counted at least 1.
  // Per quad (four coding positions, one 32-bit lane): the largest length, and the sum of the
  // lengths counted at least 1; then as sixteen 16-bit lanes, quad q in lane q.
  const __m256i one8 = _mm256_set1_epi8(1);
  __m256i maxima[2], counted[2];
  for (unsigned h = 0; h < 2; ++h) {
    __m256i m = _mm256_max_epu8(length[h], _mm256_srli_epi32(length[h], 8));
    m = _mm256_max_epu8(m, _mm256_srli_epi32(m, 16));
    maxima[h] = _mm256_and_si256(m, _mm256_set1_epi32(255));
    counted[h] = _mm256_madd_epi16(_mm256_maddubs_epi16(_mm256_max_epu8(length[h], one8), one8), _mm256_set1_epi16(1));
  }
  const __m256i quadMax = _mm256_permute4x64_epi64(_mm256_packus_epi32(maxima[0], maxima[1]), 0xD8);
  const __m256i quadSum = _mm256_permute4x64_epi64(_mm256_packus_epi32(counted[0], counted[1]), 0xD8);
  alignas(32) uint16_t maxOf[16];
  _mm256_store_si256(reinterpret_cast<__m256i*>(maxOf), quadMax);
  alignas(32) uint8_t first[32];
  _mm256_store_si256(reinterpret_cast<__m256i*>(first), length[0]);
  // The planes, and each entry's group: the largest length of its four later quads.
  __m128i m8 = _mm_max_epu16(_mm256_castsi256_si128(quadMax), _mm256_extracti128_si256(quadMax, 1));
  const unsigned planes = 16u - unsigned(_mm_cvtsi128_si32(_mm_minpos_epu16(_mm_sub_epi16(_mm_set1_epi16(16), m8))) & 0xFFFF);
  auto max4 = [&](unsigned q) {
    return std::max(std::max(maxOf[q], maxOf[q + 1]), std::max(maxOf[q + 2], maxOf[q + 3]));
  };
  // Lanes 1-5 belong to the entry at quad 1 (its own quad, then its group's four), 6-10 to the
  // entry at 6, 11-15 to the entry at 11; lane 0 to none.
  const __m256i laneIndex = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m256i group = _mm256_set1_epi16(short(max4(2)));
  group = _mm256_blendv_epi8(group, _mm256_set1_epi16(short(max4(7))), _mm256_cmpgt_epi16(laneIndex, _mm256_set1_epi16(5)));
  group = _mm256_blendv_epi8(group, _mm256_set1_epi16(short(max4(12))), _mm256_cmpgt_epi16(laneIndex, _mm256_set1_epi16(10)));
  const __m256i entryLanes = _mm256_setr_epi16(0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0);
  const __m256i groupLanes = _mm256_setr_epi16(0, 0, -1, -1, -1, -1, 0, -1, -1, -1, -1, 0, -1, -1, -1, -1);
  const __m256i one = _mm256_set1_epi16(1), zero16 = _mm256_setzero_si256(), p = _mm256_set1_epi16(short(planes));
  // A group's quad, once the group splits: its bits down to its own opening, then its indexes.
  const __m256i opened = _mm256_and_si256(
      _mm256_sub_epi16(_mm256_slli_epi16(_mm256_add_epi16(quadMax, one), 2), quadSum), _mm256_cmpgt_epi16(quadMax, zero16));
  __m256i quadTerm = _mm256_add_epi16(_mm256_sub_epi16(_mm256_add_epi16(group, one), _mm256_max_epi16(quadMax, one)), opened);
  quadTerm = _mm256_and_si256(quadTerm, _mm256_and_si256(_mm256_cmpgt_epi16(group, zero16), groupLanes));
  // An entry: until its region opens, its quad's indexes, its group until it splits; or one bit
  // per plane when nothing in its region is significant.
  const __m256i region = _mm256_max_epi16(quadMax, group);
  __m256i entryTerm = _mm256_add_epi16(_mm256_sub_epi16(p, region), one);
  entryTerm = _mm256_add_epi16(entryTerm, _mm256_sub_epi16(_mm256_slli_epi16(_mm256_add_epi16(region, one), 2), quadSum));
  entryTerm = _mm256_add_epi16(entryTerm, _mm256_add_epi16(_mm256_sub_epi16(region, _mm256_max_epi16(group, one)), one));
  entryTerm = _mm256_blendv_epi8(p, entryTerm, _mm256_cmpgt_epi16(region, zero16));
  entryTerm = _mm256_and_si256(entryTerm, entryLanes);
  const __m256i terms = _mm256_madd_epi16(_mm256_add_epi16(quadTerm, entryTerm), one);  // pairs summed
  __m128i total = _mm_add_epi32(_mm256_castsi256_si128(terms), _mm256_extracti128_si256(terms, 1));
  total = _mm_add_epi32(total, _mm_shuffle_epi32(total, 0x4E));
  total = _mm_add_epi32(total, _mm_shuffle_epi32(total, 0xB1));
  unsigned bits = 4 + values + unsigned(_mm_cvtsi128_si32(total));
  for (unsigned k = 1; k < 4; ++k) bits += planes + 1 - std::max<unsigned>(first[k], 1);
  return bits;
}

// (x * k) >> 11 in wrapping 32-bit arithmetic, as the decoder computes it.
QUOR_AVX2 inline __m256i Mul(__m256i x, int32_t k) {
  return _mm256_srai_epi32(_mm256_mullo_epi32(x, _mm256_set1_epi32(k)), 11);
}

// The decoder's one-dimensional pass on eight lanes: s[r] holds row r of every lane, o[k] gets
// output k of every lane.
QUOR_AVX2 inline void Pass(const __m256i s[8], __m256i o[8]) {
  const __m256i a = _mm256_add_epi32(s[0], s[4]), b = _mm256_sub_epi32(s[0], s[4]);
  const __m256i g = _mm256_add_epi32(s[2], s[6]);
  const __m256i d = _mm256_sub_epi32(Mul(_mm256_sub_epi32(s[2], s[6]), 2896), g);
  const __m256i e0 = _mm256_add_epi32(a, g), e3 = _mm256_sub_epi32(a, g);
  const __m256i e1 = _mm256_add_epi32(b, d), e2 = _mm256_sub_epi32(b, d);
  const __m256i z13 = _mm256_add_epi32(s[3], s[5]), z10 = _mm256_sub_epi32(s[5], s[3]);
  const __m256i z11 = _mm256_add_epi32(s[1], s[7]), z12 = _mm256_sub_epi32(s[1], s[7]);
  const __m256i o7 = _mm256_add_epi32(z11, z13);
  const __m256i z5 = Mul(_mm256_add_epi32(z12, z10), 3784);
  const __m256i o6 = _mm256_add_epi32(_mm256_sub_epi32(Mul(z10, -5352), o7), z5);
  const __m256i o5 = _mm256_sub_epi32(Mul(_mm256_sub_epi32(z11, z13), 2896), o6);
  const __m256i o4 = _mm256_add_epi32(_mm256_sub_epi32(Mul(z12, 2217), z5), o5);
  o[0] = _mm256_add_epi32(e0, o7);
  o[1] = _mm256_add_epi32(e1, o6);
  o[2] = _mm256_add_epi32(e2, o5);
  o[3] = _mm256_sub_epi32(e3, o4);
  o[4] = _mm256_add_epi32(e3, o4);
  o[5] = _mm256_sub_epi32(e2, o5);
  o[6] = _mm256_sub_epi32(e1, o6);
  o[7] = _mm256_sub_epi32(e0, o7);
}

QUOR_AVX2 inline void Transpose(const __m256i r[8], __m256i out[8]) {  // 8 x 8 of 32 bits
  __m256i t[8], u[8];
  for (unsigned k = 0; k < 8; k += 2) {
    t[k] = _mm256_unpacklo_epi32(r[k], r[k + 1]);
    t[k + 1] = _mm256_unpackhi_epi32(r[k], r[k + 1]);
  }
  for (unsigned k = 0; k < 8; k += 4) {
    u[k] = _mm256_unpacklo_epi64(t[k], t[k + 2]);
    u[k + 1] = _mm256_unpackhi_epi64(t[k], t[k + 2]);
    u[k + 2] = _mm256_unpacklo_epi64(t[k + 1], t[k + 3]);
    u[k + 3] = _mm256_unpackhi_epi64(t[k + 1], t[k + 3]);
  }
  for (unsigned k = 0; k < 4; ++k) {
    out[k] = _mm256_permute2x128_si256(u[k], u[k + 4], 0x20);
    out[k + 4] = _mm256_permute2x128_si256(u[k], u[k + 4], 0x31);
  }
}

// Dequantises and runs both passes; out[k] holds column k of the reconstruction (lanes by row),
// before rounding to pixels.
QUOR_AVX2 inline void Columns(const int16_t coefficients[64], const uint32_t* table, __m256i out[8]) {
  __m256i rows[8], passed[8], columns[8];
  for (unsigned r = 0; r < 8; ++r) {
    const __m256i c = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + 8 * r)));
    const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table + 8 * r));
    rows[r] = _mm256_srai_epi32(_mm256_mullo_epi32(c, m), 11);
  }
  Pass(rows, passed);          // each column's vertical pass, lanes by column
  Transpose(passed, columns);  // lanes by vertical frequency
  Pass(columns, out);          // each row's horizontal pass, lanes by row
}

// Eight vectors of eight 32-bit values as the decoder's pixels (the low byte of (v + 127) >> 8),
// 64 bytes in vector order.
QUOR_AVX2 inline void PixelBytes(__m256i v[8], __m256i bytes[2]) {
  const __m256i round = _mm256_set1_epi32(127), low = _mm256_set1_epi32(255);
  for (unsigned r = 0; r < 8; ++r) v[r] = _mm256_and_si256(_mm256_srai_epi32(_mm256_add_epi32(v[r], round), 8), low);
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  for (unsigned r = 0; r < 8; r += 4) {
    const __m256i words = _mm256_packus_epi16(_mm256_packus_epi32(v[r], v[r + 1]), _mm256_packus_epi32(v[r + 2], v[r + 3]));
    bytes[r / 4] = _mm256_permutevar8x32_epi32(words, order);
  }
}

QUOR_AVX2 inline uint8_t DcPixel(const int16_t coefficients[64], const uint32_t* table) {
  // The decoder's shortcut: the DC passes both passes unchanged.
  const int32_t d0 = int32_t(uint32_t(int32_t(coefficients[0])) * table[0]) >> 11;
  return uint8_t(int32_t(uint32_t(d0) + 127) >> 8);
}

QUOR_AVX2 void InverseAvx2(const int16_t coefficients[64], unsigned q, bool inter, bool acZero, uint8_t pixels[64]) {
  const uint32_t* table = inter ? video::kInterQuant[q & 15] : video::kIntraQuant[q & 15];
  if (acZero) {
    std::memset(pixels, DcPixel(coefficients, table), 64);
    return;
  }
  __m256i columns[8], rows[8], bytes[2];
  Columns(coefficients, table, columns);
  Transpose(columns, rows);  // rows of pixels
  PixelBytes(rows, bytes);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels), bytes[0]);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + 32), bytes[1]);
}

// The AVX2 target is transposed: the reconstruction is then measured column by column, as the
// passes leave it, without transposing it back.
QUOR_AVX2 void TargetAvx2(const uint8_t block[64], const uint8_t* prediction, SadTarget& target) {
  for (unsigned r = 0; r < 8; ++r)
    for (unsigned c = 0; c < 8; ++c) target.block[c * 8 + r] = block[r * 8 + c];
  target.predicted = prediction != nullptr;
  if (prediction)
    for (unsigned r = 0; r < 8; ++r)
      for (unsigned c = 0; c < 8; ++c) target.prediction[c * 8 + r] = prediction[r * 8 + c];
}

QUOR_AVX2 uint32_t InverseSadAvx2(const int16_t coefficients[64], unsigned q, bool inter, bool acZero,
                                  const SadTarget& target) {
  const uint32_t* table = inter ? video::kInterQuant[q & 15] : video::kIntraQuant[q & 15];
  __m256i bytes[2];
  if (acZero) {
    bytes[0] = bytes[1] = _mm256_set1_epi8(char(DcPixel(coefficients, table)));
  } else {
    __m256i columns[8];
    Columns(coefficients, table, columns);
    PixelBytes(columns, bytes);
  }
  __m256i sum = _mm256_setzero_si256();
  for (unsigned h = 0; h < 2; ++h) {
    __m256i image = bytes[h];
    if (target.predicted)
      image = _mm256_add_epi8(image, _mm256_load_si256(reinterpret_cast<const __m256i*>(target.prediction + 32 * h)));
    sum = _mm256_add_epi64(sum, _mm256_sad_epu8(image, _mm256_load_si256(reinterpret_cast<const __m256i*>(target.block + 32 * h))));
  }
  const __m128i s = _mm_add_epi64(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
  return uint32_t(_mm_cvtsi128_si32(s) + _mm_extract_epi32(s, 2));
}

QUOR_AVX2 bool StepAvx2(const int32_t transform[64], unsigned q, bool inter, const SadTarget& target, uint32_t& bits,
                        uint32_t& sad) {
  alignas(32) int16_t coefficients[64];
  const bool acZero = QuantiseAvx2(transform, inter ? kInterForward[q] : kIntraForward[q], coefficients);
  if (inter) coefficients[0] = std::clamp<int16_t>(coefficients[0], -kInterDcLimit, kInterDcLimit);
  bits = BitsAvx2(coefficients);
  sad = InverseSadAvx2(coefficients, q, inter, acZero, target);
  return acZero;
}

}  // namespace

const TransformKernels* Avx2TransformKernels() {
  static constexpr TransformKernels kernels{ForwardAvx2, QuantiseAvx2, BitsAvx2, InverseAvx2, TargetAvx2, InverseSadAvx2, StepAvx2};
  return BlockAvx2Available() ? &kernels : nullptr;
}

#else

const TransformKernels* Avx2TransformKernels() { return nullptr; }

#endif

}  // namespace quor::make
