// Ordinary planes for tests, benchmarks and fuzz seeds, written by the encoder's plane writer:
// every block coded as its chosen point says (records.h), over a source picture and the previous
// picture that skip, motion, residue and inter blocks refer to. What the encoder never writes
// (hand-chosen symbol maps and chunk layouts, block types 10..15, older versions, hostile data)
// comes from bitstream_writer.h instead.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "records.h"

namespace quor::test {

// A plane of width x height samples (multiples of 8), rows `width` apart.
struct PlanePicture {
  PlanePicture(uint32_t width, uint32_t height, uint8_t value = 0);
  make::Plane View() const { return {samples.data(), width, height}; }
  make::MutablePlane Mutable() { return {samples.data(), width, height}; }
  uint8_t& At(uint32_t x, uint32_t y) { return samples[size_t(y) * width + x]; }
  uint8_t At(uint32_t x, uint32_t y) const { return samples[size_t(y) * width + x]; }
  // The 8x8 block whose top left sample is (x, y), row by row.
  std::array<uint8_t, 64> Block(uint32_t x, uint32_t y) const;
  void SetBlock(uint32_t x, uint32_t y, const std::array<uint8_t, 64>& block);

  uint32_t width, height;
  std::vector<uint8_t> samples;
};

// Smooth gradients, hard edges and a noisy patch in the lower right quarter, all moved by
// (dx, dy): Scene(w, h, s, dx, dy) at (x + dx, y + dy) is Scene(w, h, s) at (x, y).
PlanePicture Scene(uint32_t width, uint32_t height, uint32_t seed, int dx = 0, int dy = 0);

// The chosen point of every 8x8 block of a plane; every block starts as a skip.
class BlockChoices {
 public:
  BlockChoices(uint32_t width, uint32_t height);

  // Block (bx, by) coded as `type` with `parameter` (as records.h gives them), its motion, residue
  // or inter prediction taken (dx, dy) away in the previous picture.
  BlockChoices& Set(uint32_t bx, uint32_t by, uint8_t type, uint16_t parameter = 0, int dx = 0, int dy = 0);
  // The 16x16 area whose top left block is (bx, by), both even and the area inside the plane,
  // coded at half resolution: its 8x8 image as `subType` (run, intra, fill, pattern or raw)
  // with `parameter`.
  BlockChoices& Scale(uint32_t bx, uint32_t by, uint8_t subType, uint16_t parameter = 0);

  make::BlockRecord& At(uint32_t bx, uint32_t by) { return records_[size_t(by) * columns + bx]; }
  const make::BlockRecord& At(uint32_t bx, uint32_t by) const { return records_[size_t(by) * columns + bx]; }
  std::span<const make::BlockRecord> Records() const { return records_; }

  uint32_t width, height, columns, rows;

 private:
  std::vector<make::BlockRecord> records_;
};

struct WrittenPlane {
  std::vector<uint8_t> bytes;  // the plane's bitstream in whole 32-bit words
  PlanePicture picture;        // what the decoder rebuilds from it
};

// The plane the encoder writes for `choices` over `source`, with `previous` as the picture before
// (all zeros when not given). Throws std::invalid_argument when the sizes differ or a block's
// prediction lies outside the plane (the writer would move it inside), and std::length_error
// when the writer cannot write the plane.
WrittenPlane WriteChosenPlane(const BlockChoices& choices, const PlanePicture& source,
                              const PlanePicture& previous, bool key = false);
WrittenPlane WriteChosenPlane(const BlockChoices& choices, const PlanePicture& source);

// Relative frequencies of the block kinds in MixedChoices.
struct ChoiceMix {
  unsigned skip = 1, motion = 1, run = 1, residue = 1, intra = 1, fill = 1, inter = 1, pattern = 1,
           raw = 1, scaled = 1;
};

// The choices of an ordinary plane over `source` with `previous` before it: the encoder's own
// motion search and candidates for every block (a key plane has no skip, motion, residue or
// inter candidates), then for each block a kind picked by `mix` from a generator seeded with
// `seed`, and one of the block's candidates of that kind at random. A block with no candidate of
// that kind takes a point of it with a parameter from the block's samples or at random (a key
// plane's block takes the middle of its list instead of a prediction). A scaled pick at an even
// block row and column with room for the area takes one of the area's candidates at random;
// elsewhere, or for an area without candidates, the block takes the middle of its list.
BlockChoices MixedChoices(const PlanePicture& source, const PlanePicture& previous, bool key, uint32_t seed,
                          const ChoiceMix& mix = {});

}  // namespace quor::test
