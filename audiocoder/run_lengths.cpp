/*
 * A 16-entry byte table rising from 2 to 64.
 */
#include "coder_tables.h"

namespace quor::audiocoder {

const std::array<uint8_t, 16> kRunLengthEighths = {
    2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 32, 64,
};

}  // namespace quor::audiocoder
