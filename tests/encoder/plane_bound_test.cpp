// The plane bound against the costliest planes: noisy colours under code tables skewed by a
// fill-coded stretch, literal run blocks, intra, inter and residue blocks of noise, and the
// strongest residuals (black and white noise over its own negative).
#include <gtest/gtest.h>

#include "plane_fixture.h"
#include "plane_writer.h"

namespace {

using namespace quor::make;
using encodertest::OwnedPlane;

struct Written {
  size_t bytes;
  bool decodes;
};

Written WriteAll(const OwnedPlane& source, const OwnedPlane& previous, Point point, bool moving) {
  std::vector<BlockRecord> blocks(size_t(source.width / 8) * (source.height / 8));
  for (size_t i = 0; i < blocks.size(); ++i) {
    blocks[i].chosen = point;
    if (moving) {
      blocks[i].dx = int8_t(int(i % 5) - 2);
      blocks[i].dy = i >= size_t(source.width / 8) ? int8_t(-int(i % 3)) : 0;
    }
  }
  std::vector<uint8_t> output(PlaneBytesBound(source.width, source.height));
  OwnedPlane current(source.width, source.height);
  QuorPlaneStats stats;
  InitPlaneStats(stats, PlaneKind::kLuma);
  const size_t n = WritePlane(previous.View(), output, blocks, source.View(), current.Mutable(), false, stats);
  output.resize(n);
  return {n, n > 0 && encodertest::Decode(output, previous).data == current.data};
}

TEST(PlaneBytesBound, HoldsForTheCostliestPlanes) {
  const uint32_t w = 256, h = 64;
  const size_t bound = PlaneBytesBound(w, h);
  // Two rows of zeros (one fill-coded colour chunk that still counts 4096 zeros) skew the colour
  // tables towards 0; the noise below then takes long codes.
  OwnedPlane skewed = encodertest::Noise(w, h, 8);
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < w; ++x) skewed.At(x, y) = 0;
  const OwnedPlane previous = encodertest::Noise(w, h, 9);
  for (const Point point : {Point{kRaw, 0, 0, 0}, Point{kRun, 5 * 256 + 0, 0, 0}, Point{kIntra, 0, 0, 0},
                            Point{kInter, 0, 0, 0}, Point{kResidue, 127, 0, 0}}) {
    const Written written = WriteAll(skewed, previous, point, true);
    EXPECT_TRUE(written.decodes) << "type " << int(point.type);
    EXPECT_LE(written.bytes, bound) << "type " << int(point.type);
  }
  // Black and white noise predicted from its negative: residuals of +-255 at q = 0.
  OwnedPlane binary = encodertest::Noise(w, h, 10), negative(w, h);
  for (size_t i = 0; i < binary.data.size(); ++i) {
    binary.data[i] = binary.data[i] & 1 ? 255 : 0;
    negative.data[i] = uint8_t(255 - binary.data[i]);
  }
  const Written strongest = WriteAll(binary, negative, {kInter, 0, 0, 0}, false);
  EXPECT_TRUE(strongest.decodes);
  EXPECT_LE(strongest.bytes, bound);
  EXPECT_GT(strongest.bytes, size_t(w) * h * 11 / 10) << "11/10 of the area is no bound";
}

}  // namespace
