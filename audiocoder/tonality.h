// The psychoacoustic measures of one block's spectrum: each band's energy and how much of it is
// tonal, judged by how well each bin's magnitude and phase follow from the two blocks before.
#pragma once

#include <array>
#include <span>

#include "band_layout.h"

namespace quor::audiocoder {

// Per bin: magnitude and phase of the previous block (1) and of the one before (2); zero at the
// start of a stream.
struct BinHistory {
  std::span<float> magnitude1, magnitude2, phase1, phase2;  // T / 2 each
};

struct BandEnergies {
  std::array<double, kMaxBands> energy{};  // E_k: sum of the bins' powers
  std::array<double, kMaxBands> tonal{};   // T_k: the band's tonality times E_k
};

// `spectrum`: the block's T values with bin 0 already set to (1, 0). Updates the history.
BandEnergies MeasureBands(std::span<const float> spectrum, const BandLayout& layout, const BinHistory& history);

}  // namespace quor::audiocoder
