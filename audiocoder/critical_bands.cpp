/*
 * Defines the band tables declared in coder_tables.h: the 25 ascending lower band edges in Hz and
 * each band's hearing threshold in dB.
 */
#include "coder_tables.h"

namespace quor::audiocoder {

const std::array<uint32_t, kMaxBands> kBandEdgeHz = {
    0,    100,  200,  300,  400,  510,  630,  770,  920,  1080, 1270, 1480,  1720,
    2000, 2320, 2700, 3150, 3700, 4400, 5300, 6400, 7700, 9500, 12000, 15500,
};

const std::array<uint8_t, kMaxBands> kHearingThresholdDb = {
    60, 30, 26, 24, 18, 12, 10, 8, 7, 5, 4, 3, 2, 1, 1, 1, 2, 4, 8, 10, 15, 17, 19, 20, 30,
};

}  // namespace quor::audiocoder
