// The noise each band may carry: its energy spread over the neighbouring bands, lowered by an
// offset that grows with the band's tonality and shrinks with the level, weighted, and never
// below the band's hearing floor.
#pragma once

#include <array>

#include "band_layout.h"
#include "tonality.h"

namespace quor::audiocoder {

std::array<double, kMaxBands> MaskingThresholds(const BandEnergies& bands, const BandLayout& layout, uint32_t level);

}  // namespace quor::audiocoder
