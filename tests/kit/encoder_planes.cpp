/*
 * Builds planes for tests of the encoder's plane writer. Scene makes a shiftable, deterministic
 * picture, and BlockChoices holds one record per 8x8 block, row by row. Those records are filled
 * by hand through Set and Scale, or by MixedChoices, which picks at random among the encoder's own
 * candidates. Set and Scale check the rules the writer relies on before overwriting records.
 * WriteChosenPlane then runs make::WritePlane over the records, the source and the previous
 * picture, and trims the output to the bytes written. Pictures and choices must agree in size.
 */
#include "encoder_planes.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>

#include "candidates.h"
#include "plane_stats.h"
#include "plane_writer.h"

namespace quor::test {
namespace {

using make::BlockRecord;
using make::Point;

// Turns a broken precondition into std::invalid_argument carrying `what`, so a failing test names
// the rule it broke.
void Require(bool condition, const char* what) {
  if (!condition) throw std::invalid_argument(what);
}

// These are the block types whose samples come from the previous picture at (dx, dy). Set checks
// their vectors, and MixedChoices never invents one of them on a key plane.
bool Predicted(uint8_t type) { return type == make::kMotion || type == make::kResidue || type == make::kInter; }

// Prices of the symbols as a plane's statistics settle to them after a few frames.
constexpr make::Costs kCosts{435, 332, 1000, 13056, 2048, 2406, 1536, 896};

// A sample of the scene at (x, y) of the unmoved picture (shifted into positive coordinates).
uint8_t SceneSample(int x, int y, uint32_t width, uint32_t height, uint32_t seed) {
  const int px = x + 64, py = y + 64;  // moves stay within 64 samples
  // Worked example: x = y = 0 and seed 0 give px = py = 64, so 192 + 128 = 320, 320 % 200 = 120,
  // and v = 140. The gradient stays within 20..219.
  int v = (px * 3 + py * 2 + int(seed)) % 200 + 20;  // gradient
  // Edge stripes turn v into 230 - v / 4, which lies in 176..225.
  if ((px / 13 + py / 11) % 3 == 0) v = 230 - v / 4;  // edges
  if (x > int(width / 2) && y > int(height / 2)) {    // noise that moves with the picture
    // The hash depends only on the shifted coordinates and the seed, so the noise moves with the
    // picture exactly as the gradient and edges do.
    uint32_t h = uint32_t(px) * 0x9E3779B1u ^ uint32_t(py) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    // Adds an offset in -20..20.
    v += int(h % 41) - 20;
  }
  return uint8_t(std::clamp(v, 0, 255));
}

// A parameter of `type` for a block whose candidates have none of that type.
uint16_t Parameter(uint8_t type, const std::array<uint8_t, 64>& block, std::mt19937& random) {
  // The block's smallest and largest samples feed the fill and pattern parameters.
  const auto [low, high] = std::minmax_element(block.begin(), block.end());
  switch (type) {
    // The high byte is 0..15 and the low byte 0..7; for example, draws of 3 and 5 give 3 * 256 + 5
    // = 773.
    case make::kRun: return uint16_t((random() % 16) * 256 + random() % 8);
    case make::kResidue: return uint16_t(random() % 128);
    case make::kIntra:
    case make::kInter: return uint16_t(random() % 16);
    // The midpoint of the block's range: low 40 and high 200 give 120.
    case make::kFill: return uint16_t((*low + *high) / 2);
    // Packs the low sample into the low byte and the high sample into the high byte: 40 and 200
    // give 40 + 51200 = 51240.
    case make::kPattern: return uint16_t(*low + *high * 256);
    // Skip, motion, raw and scaled picks get parameter 0.
    default: return 0;
  }
}

}  // namespace

// Every sample starts at `value`. Sizes are not checked here; BlockChoices does that.
PlanePicture::PlanePicture(uint32_t width, uint32_t height, uint8_t value)
    : width(width), height(height), samples(size_t(width) * height, value) {}

std::array<uint8_t, 64> PlanePicture::Block(uint32_t x, uint32_t y) const {
  std::array<uint8_t, 64> b;
  // Copies eight rows of eight samples. The caller must keep x + 8 <= width and y + 8 <= height,
  // since nothing checks the bounds.
  for (unsigned r = 0; r < 8; ++r) std::memcpy(&b[r * 8], &samples[size_t(y + r) * width + x], 8);
  return b;
}

void PlanePicture::SetBlock(uint32_t x, uint32_t y, const std::array<uint8_t, 64>& block) {
  // The inverse of Block, with the same bounds precondition.
  for (unsigned r = 0; r < 8; ++r) std::memcpy(&samples[size_t(y + r) * width + x], &block[r * 8], 8);
}

PlanePicture Scene(uint32_t width, uint32_t height, uint32_t seed, int dx, int dy) {
  // The bound matches SceneSample's shift of 64, so its px and py stay at least 1 for every
  // sample.
  Require(dx > -64 && dx < 64 && dy > -64 && dy < 64, "scene moved too far");
  PlanePicture p(width, height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) p.At(x, y) = SceneSample(int(x) - dx, int(y) - dy, width, height, seed);
  return p;
}

BlockChoices::BlockChoices(uint32_t width, uint32_t height)
    : width(width), height(height), columns(width / 8), rows(height / 8), records_(size_t(columns) * rows) {
  // Each record starts as a default BlockRecord, that is, a skip. Both sizes must be non-zero
  // multiples of 8.
  Require(width % 8 == 0 && height % 8 == 0 && width > 0 && height > 0, "plane sizes are multiples of 8");
}

BlockChoices& BlockChoices::Set(uint32_t bx, uint32_t by, uint8_t type, uint16_t parameter, int dx, int dy) {
  Require(bx < columns && by < rows, "block outside the plane");
  // kScaled is refused here because it spans four records and only Scale lays them out.
  Require(type <= make::kRaw && type != make::kScaled, "not an 8x8 block type");
  if (Predicted(type)) {
    // (x, y) is the top left of the prediction source. Block (2, 1) with dx = -3 and dy = 4 reads
    // from (13, 12).
    const int x = int(bx * 8) + dx, y = int(by * 8) + dy;
    Require(dx >= -15 && dx <= 15 && dy >= -15 && dy <= 15, "vector beyond +-15");
    // The whole 8x8 source must lie inside the plane, so at bx = 0 any negative dx fails.
    Require(x >= 0 && y >= 0 && x + 8 <= int(width) && y + 8 <= int(height), "prediction outside the plane");
  }
  BlockRecord& r = At(bx, by);
  // Resetting drops any covered, continuation or subType marks and any candidate list left by
  // earlier calls.
  r = BlockRecord{};
  r.dx = int8_t(dx);
  r.dy = int8_t(dy);
  r.chosen = {type, parameter, 0, 0};
  return *this;
}

BlockChoices& BlockChoices::Scale(uint32_t bx, uint32_t by, uint8_t subType, uint16_t parameter) {
  Require(bx % 2 == 0 && by % 2 == 0 && bx + 1 < columns && by + 1 < rows, "area not at an even block inside");
  Require(subType == make::kRun || subType == make::kIntra || subType == make::kFill || subType == make::kPattern ||
              subType == make::kRaw,
          "not a sub-block type that draws");
  // The layout is as follows. The top left record carries kScaled, the parameter and the subType.
  // The two right-hand records are marked covered. The bottom left record is a kScaled
  // continuation with parameter 0. MixedChoices skips covered and continuation records.
  At(bx, by) = BlockRecord{};
  At(bx, by).chosen = {make::kScaled, parameter, 0, 0};
  At(bx, by).subType = subType;
  At(bx + 1, by) = At(bx + 1, by + 1) = BlockRecord{};
  At(bx + 1, by).covered = At(bx + 1, by + 1).covered = true;
  At(bx, by + 1) = BlockRecord{};
  At(bx, by + 1).chosen = {make::kScaled, 0, 0, 0};
  At(bx, by + 1).continuation = true;
  return *this;
}

WrittenPlane WriteChosenPlane(const BlockChoices& choices, const PlanePicture& source, const PlanePicture& previous,
                              bool key) {
  Require(source.width == choices.width && source.height == choices.height && previous.width == choices.width &&
              previous.height == choices.height,
          "pictures and choices differ in size");
  // The byte buffer is sized to the writer's bound. The zeroed picture receives the reconstruction
  // the writer produces alongside the bytes.
  WrittenPlane w{std::vector<uint8_t>(make::PlaneBytesBound(source.width, source.height)),
                 PlanePicture(source.width, source.height)};
  make::QuorPlaneStats stats;
  // Statistics start fresh on each call, so a written plane does not depend on earlier planes.
  make::InitPlaneStats(stats, make::PlaneKind::kLuma);
  const size_t n = make::WritePlane(previous.View(), w.bytes, choices.Records(), source.View(), w.picture.Mutable(),
                                    key, stats);
  // A return of 0 is the writer's failure signal.
  if (n == 0) throw std::length_error("the plane writer cannot write this plane");
  // Trims the buffer to the bytes actually written.
  w.bytes.resize(n);
  return w;
}

WrittenPlane WriteChosenPlane(const BlockChoices& choices, const PlanePicture& source) {
  // Uses an all-zero previous picture and a non-key plane.
  return WriteChosenPlane(choices, source, PlanePicture(source.width, source.height));
}

BlockChoices MixedChoices(const PlanePicture& source, const PlanePicture& previous, bool key, uint32_t seed,
                          const ChoiceMix& mix) {
  Require(source.width == previous.width && source.height == previous.height, "pictures differ in size");
  BlockChoices choices(source.width, source.height);
  std::mt19937 random(seed);
  // `kinds` and `weights` are parallel arrays, so index k pairs a kind with its weight.
  const uint8_t kinds[10] = {make::kSkip, make::kMotion, make::kRun,     make::kResidue, make::kIntra,
                             make::kFill, make::kInter,  make::kPattern, make::kRaw,     make::kScaled};
  const unsigned weights[10] = {mix.skip,  mix.motion, mix.run,     mix.residue, mix.intra,
                                mix.fill,  mix.inter,  mix.pattern, mix.raw,     mix.scaled};
  unsigned total = 0;
  for (unsigned w : weights) total += w;
  Require(total > 0, "an empty mix");
  // A weighted draw. With every weight at 1, total is 10 and r = 7 yields kPattern. With skip = 3
  // and the rest 1, total is 12: r = 2 yields skip, while r = 3 becomes 0 after subtracting 3 and
  // yields motion.
  auto pick = [&] {
    unsigned r = unsigned(random() % total);
    for (unsigned k = 0; k < 10; ++k) {
      if (r < weights[k]) return kinds[k];
      r -= weights[k];
    }
    // Not reached, since r is below total; it keeps every path returning.
    return kinds[9];
  };
  // Row-major order means a Scale at (bx, by) has already marked the blocks to its right and below
  // before they are visited.
  for (uint32_t by = 0; by < choices.rows; ++by) {
    for (uint32_t bx = 0; bx < choices.columns; ++bx) {
      BlockRecord& record = choices.At(bx, by);
      if (record.covered || record.continuation) continue;  // inside an area chosen above or left
      const uint8_t kind = pick();
      if (kind == make::kScaled) {
        // Only an even block with room for the 2x2 area can start one. Otherwise the kScaled pick
        // falls through to the per-block path.
        if (bx % 2 == 0 && by % 2 == 0 && bx + 1 < choices.columns && by + 1 < choices.rows) {
          make::AreaRecord area;
          make::AreaCandidates(source.View(), previous.View(), bx * 8, by * 8, key, kCosts, area);
          if (area.list.count > 0) {
            const Point& p = area.list.points[random() % area.list.count];
            choices.Scale(bx, by, p.type, p.parameter);
            continue;
          }
        }
      }
      // On non-key planes the motion search fills record.dx and record.dy before the candidates
      // are built, so predicted candidates use that vector. Key planes keep the zero vector.
      if (!key) make::SearchMotion(source.View(), previous.View(), bx * 8, by * 8, make::kMotionRange, record.dx, record.dy);
      make::BlockCandidates(source.View(), previous.View(), bx * 8, by * 8, key, kCosts, record);
      const std::span<const Point> points = record.list.Points();
      // Holds pointers into record.list, which stays alive in `choices`.
      std::vector<const Point*> ofKind;
      for (const Point& p : points)
        if (p.type == kind) ofKind.push_back(&p);
      if (!ofKind.empty()) {
        // One candidate of the picked kind, chosen uniformly.
        record.chosen = *ofKind[random() % ofKind.size()];
      } else if (kind == make::kScaled || (key && (kind == make::kSkip || Predicted(kind)))) {
        // Takes the middle of the list; a list of 5 points gives index 2.
        record.chosen = points[points.size() / 2];
      } else {
        // Invents a point of the picked kind. A raw pick, for example, gets parameter 0.
        record.chosen = {kind, Parameter(kind, source.Block(bx * 8, by * 8), random), 0, 0};
      }
    }
  }
  return choices;
}

}  // namespace quor::test
