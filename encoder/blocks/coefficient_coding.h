// The bit-plane codings of transform coefficients and of residues, written exactly as the
// decoder reads them. Both walk the decoder's region list (a quad with a group of 16, groups,
// quads, single indexes), sending 1 for a region that holds something significant in the current
// pass. The coders write into any sink with Put(value, bits) and PutBit(bit): a BitWriter, or a
// BitCounter for the exact bit count without writing.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "bit_writer.h"
#include "video_link.h"

namespace quor::make {

// The region list as the decoder walks it. An entry is one byte: the kind in bits 6-7, the coded
// index in bits 0-5; a group never sits at index 0, so "group at 0" marks a cleared entry.
class RegionList {
 public:
  template <size_t N>
  explicit RegionList(const uint8_t (&initial)[N]) : first_(kFront), end_(kFront + N) {
    for (size_t i = 0; i < N; ++i) entries_[kFront + i] = initial[i];
  }

  static constexpr uint8_t kQuadAndGroup = 0 << 6, kGroup = 1 << 6, kQuad = 2 << 6, kSingle = 3 << 6;
  static constexpr uint8_t kCleared = kGroup | 0;

  // One pass at bit plane n. An index is significant in it when its magnitude's bit length
  // (`length`) exceeds n; `quadMax[i / 4]` is the largest length of the quad at i. `give(k)` is
  // called for each index that receives its value in this pass, after the bit that says so.
  template <class Sink, class Give>
  void Pass(Sink& out, unsigned n, const uint8_t length[64], const uint8_t quadMax[16], Give&& give) {
    unsigned i = first_;
    while (i < end_) {
      const uint8_t entry = entries_[i];
      if (entry == kCleared) {
        ++i;
        continue;
      }
      const unsigned index = entry & 63;
      const uint8_t* quads = quadMax + index / 4;
      bool significant;
      switch (entry & 0xC0) {
        case kQuadAndGroup:  // the quad at index and the group of 16 after it
          significant = std::max({quads[0], quads[1], quads[2], quads[3], quads[4]}) > n;
          out.PutBit(significant);
          if (!significant) {
            ++i;
            break;
          }
          entries_[i] = uint8_t(kGroup | (index + 4));
          Quad(out, n, index, length, give);
          break;  // visited again at once as a group
        case kGroup:
          significant = std::max({quads[0], quads[1], quads[2], quads[3]}) > n;
          out.PutBit(significant);
          if (!significant) {
            ++i;
            break;
          }
          entries_[i] = uint8_t(kQuad | index);
          entries_[end_++] = uint8_t(kQuad | (index + 4));
          entries_[end_++] = uint8_t(kQuad | (index + 8));
          entries_[end_++] = uint8_t(kQuad | (index + 12));
          break;  // visited again at once as a quad
        case kQuad:
          significant = quads[0] > n;
          out.PutBit(significant);
          if (!significant) {
            ++i;
            break;
          }
          entries_[i++] = kCleared;
          Quad(out, n, index, length, give);
          break;
        default:  // single
          significant = length[index] > n;
          out.PutBit(significant);
          if (significant) {
            entries_[i] = kCleared;
            give(index);
          }
          ++i;
          break;
      }
    }
  }

 private:
  // Each index of the quad: 0 and its value now, or 1 and a single entry for later passes.
  template <class Sink, class Give>
  void Quad(Sink& out, unsigned n, unsigned index, const uint8_t length[64], Give& give) {
    for (unsigned j = index; j < index + 4; ++j) {
      if (length[j] > n) {
        out.PutBit(false);
        give(j);
      } else {
        out.PutBit(true);
        entries_[--first_] = uint8_t(kSingle | j);
      }
    }
  }

  static constexpr unsigned kFront = 64;  // room for every index prepended once
  uint8_t entries_[kFront + 16];
  unsigned first_, end_;
};

inline void QuadMaxima(const uint8_t length[64], uint8_t quadMax[16]) {
  for (unsigned q = 0; q < 16; ++q)
    quadMax[q] = std::max({length[4 * q], length[4 * q + 1], length[4 * q + 2], length[4 * q + 3]});
}

// Coefficients 1..63 of `block` (block order; position 0 is the DC, carried elsewhere) with the
// smallest number of bit planes that holds them: 4 bits of plane count, then the passes. Every
// magnitude must be below 2^15.
template <class Sink>
void CodeCoefficients(const int16_t block[64], Sink& out) {
  uint8_t length[64];
  uint16_t magnitude[64];
  uint64_t negative = 0;
  length[0] = 0;
  magnitude[0] = 0;
  unsigned planes = 0;
  for (unsigned k = 1; k < 64; ++k) {
    const int32_t v = block[video::kCoefficientScan[k]];
    magnitude[k] = uint16_t(v < 0 ? -v : v);
    length[k] = uint8_t(std::bit_width(unsigned(magnitude[k])));
    planes = std::max<unsigned>(planes, length[k]);
    if (v < 0) negative |= uint64_t(1) << k;
  }
  out.Put(planes, 4);
  if (planes == 0) return;
  uint8_t quadMax[16];
  QuadMaxima(length, quadMax);
  static constexpr uint8_t kInitial[] = {RegionList::kQuadAndGroup | 4,  RegionList::kQuadAndGroup | 24,
                                         RegionList::kQuadAndGroup | 44, RegionList::kSingle | 1,
                                         RegionList::kSingle | 2,        RegionList::kSingle | 3};
  RegionList list(kInitial);
  for (unsigned n = planes; n-- > 0;) {
    list.Pass(out, n, length, quadMax, [&](unsigned k) {
      // A value found in pass n has a magnitude of n + 1 bits: the n below the top, then the sign.
      if (n != 0) out.Put(magnitude[k] - (1u << n), n);
      out.PutBit((negative >> k) & 1);
    });
  }
}

// The exact number of bits CodeCoefficients writes, without walking the list. With b planes,
// L(k) the bit length of index k's magnitude and max(L, 1) written L+:
//   a value takes L bits (L - 1 below its top bit and the sign);
//   an entry (or a single index) visited from pass b - 1 reads one bit per pass down to the
//   pass in which it opens (its largest length R less one): b - R+ + 1 bits;
//   a region opening in pass R - 1 lets each part (a group's quads, a quad's indexes) be
//   visited from that pass on: R - R(part)+ + 1 bits, a quad's index counting its quad bit.
uint32_t CoefficientBits(const int16_t block[64]);

// The residue of a block (`residual` in block order, each value -128..127) coded completely:
// 3 bits of top plane t (the bit length of the largest magnitude minus 1; 0 for an all-zero
// residue), then per magnitude m = 2^t .. 1 the refinement bits of the values found in earlier
// passes and the list walk. `event(k, value, bits)` is called after every event, a refinement
// bit of 1 or a value found with its sign: coded index k takes `value` (modulo 256), and `bits`
// is the count of bits written from the start of the residue up to that event's last bit.
template <class Sink, class Event>
void CodeResidue(const int8_t residual[64], Sink& out, Event&& event) {
  const size_t start = out.BitCount();
  uint8_t length[64], magnitude[64];
  uint64_t negative = 0;
  unsigned top = 0;
  for (unsigned k = 0; k < 64; ++k) {
    const int32_t v = residual[video::kCoefficientScan[k]];
    magnitude[k] = uint8_t(v < 0 ? -v : v);  // 128 for -128
    length[k] = uint8_t(std::bit_width(unsigned(magnitude[k])));
    top = std::max<unsigned>(top, length[k]);
    if (v < 0) negative |= uint64_t(1) << k;
  }
  top = top == 0 ? 0 : top - 1;
  out.Put(top, 3);
  uint8_t quadMax[16];
  QuadMaxima(length, quadMax);
  static constexpr uint8_t kInitial[] = {RegionList::kQuadAndGroup | 4, RegionList::kQuadAndGroup | 24,
                                         RegionList::kQuadAndGroup | 44, RegionList::kQuad | 0};
  RegionList list(kInitial);
  uint8_t significant[64];
  unsigned significantCount = 0;
  uint8_t value[64] = {};
  for (unsigned p = top + 1; p-- > 0;) {
    const uint8_t m = uint8_t(1u << p);
    const unsigned earlier = significantCount;
    for (unsigned s = 0; s < earlier; ++s) {
      const unsigned k = significant[s];
      const bool bit = (magnitude[k] >> p) & 1;
      out.PutBit(bit);
      if (bit) {
        value[k] = int8_t(value[k]) < 0 ? uint8_t(value[k] - m) : uint8_t(value[k] + m);
        event(k, value[k], out.BitCount() - start);
      }
    }
    list.Pass(out, p, length, quadMax, [&](unsigned k) {
      const bool minus = (negative >> k) & 1;
      out.PutBit(minus);
      significant[significantCount++] = uint8_t(k);
      value[k] = minus ? uint8_t(-m) : m;
      event(k, value[k], out.BitCount() - start);
    });
  }
}

}  // namespace quor::make
