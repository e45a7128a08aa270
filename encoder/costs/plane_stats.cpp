/*
 * Seeds and feeds a plane's cost statistics. InitPlaneStats fills every history from a starting
 * table chosen by plane kind. StoreFeedback puts the writer's newest figures into entry 3 or into
 * the colour words, and CostsOf copies the eight prices out for pricing. HistoryOf is the single
 * map from cost index to history; it gives null for the colour cost, which callers skip.
 */
#include "plane_stats.h"

namespace quor::make {
namespace {

struct Start {
  uint32_t minimum, maximum;
  uint32_t bits[3];  // luma, chroma, alpha
};
// Bounds and starting bits (over a count of 10) of c0 .. c7; the colour cost has no history.
constexpr Start kStart[8] = {
    {102, 1024, {17, 12, 13}},       {76, 1024, {13, 10, 9}},     {640, 2048, {0, 0, 0}},
    {8192, 16384, {510, 550, 510}},  {1024, 2560, {80, 90, 70}},  {1152, 2816, {94, 98, 92}},
    {947, 2816, {60, 65, 57}},       {384, 1024, {35, 35, 31}},
};
// Starting bits count as 10 values, so a chroma sub-type history starts at 256 * 10 / 10 = 256,
// one bit per value.
constexpr uint32_t kStartCount = 10;

}  // namespace

CostHistory* HistoryOf(QuorPlaneStats& stats, CostIndex cost) {
  switch (cost) {
    case kCostBlockType: return &stats.blockType;
    case kCostSubType: return &stats.subType;
    case kCostPattern: return &stats.pattern;
    case kCostMotion: return &stats.motion;
    case kCostIntraDc: return &stats.intraDc;
    case kCostInterDc: return &stats.interDc;
    case kCostRunLength: return &stats.runLength;
    case kCostColour: break;
  }
  return nullptr;
}

void InitPlaneStats(QuorPlaneStats& stats, PlaneKind kind) {
  // Resetting first leaves all eight costs at 0 and colourCount at 1.
  stats = {};
  // Plane kinds are numbered luma, chroma, alpha, the order of Start::bits.
  const unsigned column = static_cast<unsigned>(kind);
  for (unsigned c = 0; c < 8; ++c) {
    const Start& s = kStart[c];
    if (CostHistory* h = HistoryOf(stats, CostIndex(c))) {
      h->minimum = s.minimum;
      h->maximum = s.maximum;
      for (unsigned i = 0; i < 4; ++i) {
        h->bits[i] = s.bits[column];
        h->counts[i] = kStartCount;
      }
    }
  }
  stats.colourMinimum = kStart[kCostColour].minimum;
  stats.colourMaximum = kStart[kCostColour].maximum;
}

Costs CostsOf(const QuorPlaneStats& stats) {
  const uint32_t* c = stats.cost;
  return {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]};
}

void StoreFeedback(QuorPlaneStats& stats, CostIndex cost, uint32_t bits, uint32_t valuesPlusOne) {
  if (cost == kCostColour) {
    stats.colourBits = int32_t(bits);
    stats.colourCount = valuesPlusOne;
    return;
  }
  CostHistory* h = HistoryOf(stats, cost);
  h->bits[3] = bits;  // the newest entry
  h->counts[3] = valuesPlusOne;
}

}  // namespace quor::make
