/*
 * Codes each 8x8 block or scaled area from its chosen point. The type and shared symbols (colours,
 * vectors, runs, DC values) go to streams_ and the private bits to payload_. At the same time the
 * block is rebuilt into current_ with the video:: routines, from source_ and previous_, so the
 * rebuilt pixels match the coded bits.
 */
#include "block_coder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "block_shapes.h"
#include "coefficient_coding.h"
#include "forward_transform.h"
#include "video_link.h"

namespace quor::make {
namespace {

// Copies eight rows of eight bytes starting at (x, y); the caller keeps the block inside the
// plane.
void LoadBlock(Plane plane, uint32_t x, uint32_t y, uint8_t block[64]) {
  for (unsigned r = 0; r < 8; ++r) std::memcpy(block + r * 8, plane.At(x, y + r), 8);
}

// The types a scaled area may use. Skip, motion, residue and inter are not among them.
bool IsAreaSubType(unsigned type) {
  return type == kRun || type == kIntra || type == kFill || type == kPattern || type == kRaw;
}

}  // namespace

// The recorded vector, adjusted by KeepInside against previous_ before it is coded or used.
BlockCoder::Vector BlockCoder::Displacement(const BlockRecord& record, uint32_t x, uint32_t y) const {
  Vector v{record.dx, record.dy};
  KeepInside(previous_, x, y, v.dx, v.dy);
  return v;
}

void BlockCoder::Displaced(Vector v, uint32_t x, uint32_t y, uint8_t prediction[64]) const {
  LoadBlock(previous_, uint32_t(int(x) + v.dx), uint32_t(int(y) + v.dy), prediction);
}

// Bits 8..11 of the parameter pick the scan, and the low 8 bits go to SmoothAlong. A run segment
// sends one colour, a literal segment one colour per position, and each length is sent minus one.
// If the segments cover 63 positions, the last colour is sent on its own. rebuilt undoes the scan
// order.
void BlockCoder::CodeRun(const uint8_t image[64], uint16_t parameter, uint8_t rebuilt[64]) {
  const unsigned scan = (parameter >> 8) & 15;
  const uint8_t* order = video::kRunScan[scan];
  uint8_t along[64], smoothed[64];
  for (unsigned k = 0; k < 64; ++k) along[k] = image[order[k]];
  SmoothAlong(along, parameter & 255, smoothed);
  RunSegment segments[63];
  const unsigned count = CutRuns(smoothed, segments);
  payload_.Put(scan, 4);
  unsigned covered = 0;
  for (unsigned s = 0; s < count; ++s) {
    const RunSegment& segment = segments[s];
    payload_.PutBit(segment.run);
    streams_.AddRun(uint8_t(segment.length - 1));
    if (segment.run) {
      streams_.AddColour(smoothed[segment.start]);
    } else {
      for (unsigned k = 0; k < segment.length; ++k) streams_.AddColour(smoothed[segment.start + k]);
    }
    covered += segment.length;
  }
  if (covered == 63) streams_.AddColour(smoothed[63]);
  for (unsigned k = 0; k < 64; ++k) rebuilt[order[k]] = smoothed[k];
}

void BlockCoder::CodePattern(const uint8_t image[64], uint16_t parameter, uint8_t rebuilt[64]) {
  const uint8_t first = uint8_t(parameter), second = uint8_t(parameter >> 8);
  const uint64_t mask = PatternMask(image, first, second);
  // The colour coded first covers at least half the block.
  const bool keep = 64 - std::popcount(mask) >= 32;
  const uint64_t bits = keep ? mask : ~mask;
  for (unsigned row = 0; row < 8; ++row) streams_.AddPattern(uint8_t(bits >> (8 * row)));
  streams_.AddColour(keep ? first : second);
  streams_.AddColour(keep ? second : first);
  PatternImage(mask, first, second, rebuilt);
}

// DCT, then quantisation with table q. The DC goes to streams_, and the other coefficients and
// then the 4-bit q go to payload_.
void BlockCoder::CodeIntra(const uint8_t image[64], unsigned q, int16_t coefficients[64], bool& acZero) {
  int32_t input[64];
  for (unsigned i = 0; i < 64; ++i) input[i] = image[i];
  int64_t transform[64];
  ForwardDct(input, transform);
  acZero = Quantise(transform, kIntraForward[q], coefficients);
  streams_.AddIntraDc(coefficients[0]);
  CodeCoefficients(coefficients, payload_);
  payload_.Put(q, 4);
}

void BlockCoder::CodeBlock(const BlockRecord& record, uint32_t x, uint32_t y) {
  const Point& point = record.chosen;
  uint8_t* out = current_.At(x, y);
  const ptrdiff_t stride = ptrdiff_t(current_.width);
  uint8_t block[64], image[64], prediction[64];
  LoadBlock(source_, x, y, block);
  const Vector v = Displacement(record, x, y);
  switch (point.type) {
    case kSkip:
      streams_.AddType(kSkip);
      // Sends no vector: the block at the same place in previous_ is copied.
      video::CopyBlock(out, stride, previous_.At(x, y), ptrdiff_t(previous_.width));
      return;
    case kMotion:
      streams_.AddType(kMotion);
      streams_.AddVector(v.dx, v.dy);
      Displaced(v, x, y, prediction);
      video::StoreImage(out, stride, prediction);
      return;
    case kRun:
      streams_.AddType(kRun);
      CodeRun(block, point.parameter, image);
      video::StoreImage(out, stride, image);
      return;
    case kResidue: {
      streams_.AddType(kResidue);
      streams_.AddVector(v.dx, v.dy);
      Displaced(v, x, y, prediction);
      int8_t residual[64];
      // The difference wraps mod 256: block 10 minus prediction 250 gives -240, stored as 16.
      for (unsigned i = 0; i < 64; ++i) residual[i] = int8_t(uint8_t(block[i] - prediction[i]));
      // Coded completely once; the event limit keeps the bits up to the end of its event.
      alignas(4) uint8_t coded[128];
      BitWriter local(coded);
      uint32_t eventEnds[128];
      unsigned events = 0;
      // eventEnds[k] is the bit count at the end of event k; only the first 128 events are
      // recorded.
      CodeResidue(residual, local, [&](unsigned, uint8_t, size_t bits) {
        if (events < 128) eventEnds[events] = uint32_t(bits);
        ++events;
      });
      const size_t total = local.BitCount();
      local.PadToWord();
      const unsigned limit = std::min<unsigned>(point.parameter, 127);
      payload_.Put(limit, 7);
      // With limit 3 and 10 events, bits up to the end of event 3 are kept. When the limit is not
      // below the event count, everything is kept.
      payload_.Append(local.Bytes(), 0, limit < events ? eventEnds[limit] : total);
      QuorBitReader reader;
      QuorBitReaderInit(&reader, coded, local.Bytes().size());
      // The full coded buffer is decoded with the same limit, so the rebuilt block matches the
      // bits that were kept.
      video::ResidueAdd(out, stride, reader, limit, prediction);
      return;
    }
    case kIntra: {
      streams_.AddType(kIntra);
      int16_t coefficients[64];
      bool acZero;
      CodeIntra(block, point.parameter & 15, coefficients, acZero);
      video::IdctPut(out, stride, coefficients, point.parameter & 15, acZero);
      return;
    }
    case kFill:
      streams_.AddType(kFill);
      streams_.AddColour(uint8_t(point.parameter));
      video::FillBlock(out, stride, uint8_t(point.parameter));
      return;
    case kInter: {
      streams_.AddType(kInter);
      streams_.AddVector(v.dx, v.dy);
      Displaced(v, x, y, prediction);
      const unsigned q = point.parameter & 15;
      int32_t input[64];
      for (unsigned i = 0; i < 64; ++i) input[i] = int32_t(block[i]) - int32_t(prediction[i]);
      int64_t transform[64];
      ForwardDct(input, transform);
      int16_t coefficients[64];
      const bool acZero = Quantise(transform, kInterForward[q], coefficients);
      // The DC is clamped before it is coded and before IdctAdd, so both use the same value.
      coefficients[0] = std::clamp<int16_t>(coefficients[0], -kInterDcLimit, kInterDcLimit);
      streams_.AddInterDc(coefficients[0]);
      CodeCoefficients(coefficients, payload_);
      payload_.Put(q, 4);
      video::IdctAdd(out, stride, coefficients, q, prediction, acZero);
      return;
    }
    case kPattern:
      streams_.AddType(kPattern);
      CodePattern(block, point.parameter, image);
      video::StoreImage(out, stride, image);
      return;
    default:  // raw, and anything that is no block type of its own
      streams_.AddType(kRaw);
      // A raw block sends all 64 source pixels as colours and stores them unchanged.
      for (unsigned i = 0; i < 64; ++i) streams_.AddColour(block[i]);
      video::StoreImage(out, stride, block);
      return;
  }
}

void BlockCoder::CodeArea(uint8_t subType, uint16_t parameter, uint32_t x, uint32_t y) {
  uint8_t reduced[64], image[64];
  // The area is reduced to 8x8 from source_ and drawn back into current_ with the Double variants.
  ReduceArea(source_.At(x, y), source_.width, reduced);
  uint8_t* out = current_.At(x, y);
  const ptrdiff_t stride = ptrdiff_t(current_.width);
  // A sub-type that draws nothing would leave the decoder's older picture: coded raw instead.
  if (!IsAreaSubType(subType)) subType = kRaw;
  // An area sends two type symbols, kScaled and then its sub-type, ahead of its own data.
  streams_.AddType(kScaled);
  streams_.AddSubType(subType);
  switch (subType) {
    case kRun:
      CodeRun(reduced, parameter, image);
      video::StoreImageDouble(out, stride, image);
      return;
    case kIntra: {
      int16_t coefficients[64];
      bool acZero;
      CodeIntra(reduced, parameter & 15, coefficients, acZero);
      video::IdctPutDouble(out, stride, coefficients, parameter & 15, acZero);
      return;
    }
    case kFill:
      streams_.AddColour(uint8_t(parameter));
      video::FillDouble(out, stride, uint8_t(parameter));
      return;
    case kPattern:
      CodePattern(reduced, parameter, image);
      video::StoreImageDouble(out, stride, image);
      return;
    default:  // raw
      for (unsigned i = 0; i < 64; ++i) streams_.AddColour(reduced[i]);
      video::StoreImageDouble(out, stride, reduced);
      return;
  }
}

}  // namespace quor::make
