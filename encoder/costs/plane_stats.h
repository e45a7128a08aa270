// A plane's learned symbol costs: the eight prices in 1/256 bit that candidates are priced with,
// and the history of bits the plane writer really spent on each value stream, from which the
// prices follow frame by frame.
#pragma once

#include <cstdint>
#include <span>

#include "records.h"

namespace quor::make {

// The cost of one value stream: its bounds and the bits and symbol counts (+1) of the last four
// frames whose plane carried more than 10 of its values.
struct CostHistory {
  uint32_t minimum = 0, maximum = 0;
  uint32_t bits[4] = {};
  uint32_t counts[4] = {};
};

// 83 words, in this order.
struct QuorPlaneStats {
  uint32_t cost[8] = {};        // c0 .. c7 as in Costs
  CostHistory blockType;        // c0
  CostHistory subType;          // c1
  uint32_t colourMinimum = 0, colourMaximum = 0;
  int32_t colourBits = 0;       // between frames the colour correction; during a frame the colour bits
  int32_t appliedCorrection = 0;
  uint32_t colourCount = 1;     // colour values + 1 of the frame (1 when the writer stored none)
  CostHistory pattern;          // c3
  CostHistory motion;           // c4
  CostHistory intraDc;          // c5
  CostHistory interDc;          // c6
  CostHistory runLength;        // c7
};
static_assert(sizeof(QuorPlaneStats) == 83 * 4);

enum class PlaneKind { kLuma, kChroma, kAlpha };
enum CostIndex : unsigned {
  kCostBlockType, kCostSubType, kCostColour, kCostPattern,
  kCostMotion, kCostIntraDc, kCostInterDc, kCostRunLength,
};

// The history of one of the costs other than the colour cost (null for kCostColour). Entry 3
// is the newest.
CostHistory* HistoryOf(QuorPlaneStats& stats, CostIndex cost);

// Fresh statistics: every history entry holds the plane kind's starting bits over a count of
// 10; the costs themselves are set by the first cost update.
void InitPlaneStats(QuorPlaneStats& stats, PlaneKind kind);
Costs CostsOf(const QuorPlaneStats& stats);

// What the plane writer reports after writing a plane, for a stream that carried more than 10
// values: its total bits and its number of values + 1. kCostColour goes to the colour words.
void StoreFeedback(QuorPlaneStats& stats, CostIndex cost, uint32_t bits, uint32_t valuesPlusOne);

}  // namespace quor::make
